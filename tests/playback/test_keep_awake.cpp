/*
 * Checks when the holds on sleep and on the screen saver are taken and dropped, on doubles
 * throughout, without a bus or real waiting. A case arms a countdown or starts a test playback,
 * moves the fake clock and fires the timer handler by hand, then reads the recorded holds. What is
 * true in the middle of a run is seen from the pump callback, which has to be set before the run
 * starts.
 */
#include "settings/numeric_field.h"
#include "support/run_fixture.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::test;

namespace {

const QString kA = QStringLiteral("/sounds/a.wav");

// One entry of 1000 ms, and a title that comes back as the text after "sleep" and "screen" in the
// log.
struct AwakeFixture : RunFixture {
    AwakeFixture() {
        addEntries({{kA, 1000}});
        program.settei().ui.MsgTitle->setText(QStringLiteral("誕生日"));
    }

    // 確定 in countdown mode, the question answered No.
    void confirmCountdown(int seconds) {
        Settei& settei = program.settei();
        settei.ui.StK->setChecked(true);
        settei.ui.KSS->setText(QString::number(seconds));
        settei.Command3_Click();
    }

    // The clock moves before each timer call, so the handler sees the new time. The small margin
    // absorbs rounding in the summed steps: 1.2 gives six ticks and 3 gives fifteen, never one
    // more.
    void tickFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.2) {
            fakes.clock.advance(0.2);
            program.tick().Timer1_Timer();
        }
    }

    FakeKeepAwake& awake() { return fakes.awake; }
};

}  // namespace

// The machine is kept awake while a message waits and while one plays, and the screen saver
// kept off while one plays; each hold goes as soon as nothing waits or plays.
class KeepAwakeTest : public QObject {
    Q_OBJECT

private slots:
    void heldFromArmingToTheEndOfTheRun() {
        AwakeFixture f;
        QVERIFY(f.awake().log.isEmpty());
        f.confirmCountdown(2);
        QCOMPARE(f.awake().log, QStringList{u"sleep 誕生日"_s});
        QVERIFY(!f.awake().screenHeld);
        bool screenHeldWhilePlaying = false;
        // Overwritten at each pump, so the flag tells of the last one in the run.
        f.fakes.pump.onPump = [&](int) { screenHeldWhilePlaying = f.awake().screenHeld; };
        f.tickFor(3);
        QVERIFY(screenHeldWhilePlaying);
        QCOMPARE(f.main.ui.Info->text(), QStringLiteral("再生を完了しました。"));
        // The whole log is compared, so a second sleep hold when playing starts would fail, as
        // would letting sleep go before the screen.
        QCOMPARE(f.awake().log,
                 (QStringList{u"sleep 誕生日"_s, u"screen 誕生日"_s, u"-screen"_s, u"-sleep"_s}));
    }

    // A schedule confirmed during the run still waits after it: the machine stays awake.
    void confirmationDuringTheRunKeepsTheMachineAwake() {
        AwakeFixture f;
        f.confirmCountdown(1);
        f.fakes.pump.onPump = [&](int n) {
            // Confirms from inside the run; 30 s is far beyond the 1.2 s ticked, so this schedule
            // still waits when the run is over.
            if (n == 1) f.confirmCountdown(30);
        };
        f.tickFor(1.2);
        QVERIFY(f.schedule.Armed());
        QVERIFY(f.awake().sleepHeld);
        QVERIFY(!f.awake().screenHeld);
    }

    void stoppedRunLetsGo() {
        AwakeFixture f;
        // With zero seconds the countdown is due at once, so the single tick below starts the run.
        f.confirmCountdown(0);
        f.fakes.pump.onPump = [&](int n) {
            if (n == 4) emit f.main.ui.m1->aboutToShow();
        };
        f.tickFor(0.2);
        QCOMPARE(f.main.ui.Info->text(), QStringLiteral("再生を中断しました。"));
        QVERIFY(!f.awake().sleepHeld && !f.awake().screenHeld);
    }

    void testPlayback_data() {
        QTest::addColumn<bool>("armed");
        QTest::newRow("nothing waits") << false;
        QTest::newRow("a schedule waits") << true;
    }

    void testPlayback() {
        QFETCH(bool, armed);
        AwakeFixture f;
        if (armed) f.confirmCountdown(50);
        bool heldWhilePlaying = false;
        f.fakes.pump.onPump = [&](int) {
            heldWhilePlaying = f.awake().sleepHeld && f.awake().screenHeld;
        };
        f.main.m2m_Click(1);
        QVERIFY(heldWhilePlaying);
        QVERIFY(!f.awake().screenHeld);
        // The screen hold goes in both rows, but the sleep hold stays when the 50 s schedule is
        // still waiting.
        QCOMPARE(f.awake().sleepHeld, armed);
    }

    void closingTheProgramLetsGo() {
        AwakeFixture f;
        f.confirmCountdown(50);
        QVERIFY(f.awake().sleepHeld);
        QCloseEvent close;
        // sendEvent delivers the close before it returns, so the checks need no event loop.
        QCoreApplication::sendEvent(&f.main, &close);
        QVERIFY(f.fakes.end.ended);
        QVERIFY(!f.awake().sleepHeld);
    }
};

QTEST_MAIN(KeepAwakeTest)
#include "test_keep_awake.moc"
