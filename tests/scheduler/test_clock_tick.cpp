#include "scheduler/clock_tick.h"
#include "support/run_fixture.h"

#include <QRadioButton>
#include <QTest>

using namespace tw;
using namespace tw::test;

namespace {

const QString kA = QStringLiteral("/sounds/a.wav");

// The main window on doubles with a one-entry list, so that every scheduled run leaves one
// "Play" in the device log.
struct TickFixture : RunFixture {
    explicit TickFixture(QTime start = QTime(9, 0, 0)) {
        fakes.clock.setTimeOfDay(start);
        addEntries({{kA, 0}});
    }

    int runs() const { return static_cast<int>(fakes.sound.log.count(QStringLiteral("Play"))); }

    void tick() { main.Timer1_Timer(); }
    // Ticks every 200 ms for a while.
    void tickFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.2) {
            fakes.clock.advance(0.2);
            tick();
        }
    }

    void armClockTime(int h, int m, int s) {
        main.settei().ui.StZ->setChecked(true);
        state.ZH = static_cast<qint16>(h);
        state.ZM = static_cast<qint16>(m);
        state.ZS = static_cast<qint16>(s);
        state.Armed = true;
    }

    // As a confirmation in countdown mode leaves it.
    void armCountdown(int h, int m, int s) {
        main.settei().ui.StK->setChecked(true);
        state.KH = static_cast<qint16>(h);
        state.KM = static_cast<qint16>(m);
        state.KS = static_cast<qint16>(s);
        state.KLast = fakes.clock.secondsSinceMidnight();
        state.KLastMonotonic = fakes.clock.monotonicSeconds();
        state.Armed = true;
    }
};

}  // namespace

class ClockTickTest : public QObject {
    Q_OBJECT

private slots:
    void clockLineOnEveryTick() {
        TickFixture f(QTime(9, 5, 7));
        f.main.ui.PlayT->setText(QStringLiteral("unchanged"));
        f.tick();
        QCOMPARE(f.main.ui.NowT->text(), QStringLiteral("9 時5 分7 秒 "));
        f.fakes.clock.setTimeOfDay(QTime(23, 59, 0));
        f.tick();
        QCOMPARE(f.main.ui.NowT->text(), QStringLiteral("23 時59 分0 秒 "));
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("unchanged"));
        QCOMPARE(f.runs(), 0);
    }

    void countdownFirstStep_data() {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("s");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("due");
        QTest::newRow("0:0:1") << 0 << 0 << 1 << "0 時間0 分0 秒" << true;
        QTest::newRow("0:1:0") << 0 << 1 << 0 << "0 時間0 分59 秒" << false;
        QTest::newRow("1:0:0") << 1 << 0 << 0 << "0 時間59 分59 秒" << false;
        QTest::newRow("0:0:0 is due at once") << 0 << 0 << 0 << "0 時間0 分0 秒" << true;
        QTest::newRow("23:59:59") << 23 << 59 << 59 << "23 時間59 分58 秒" << false;
    }

    void countdownFirstStep() {
        QFETCH(int, h);
        QFETCH(int, m);
        QFETCH(int, s);
        QFETCH(QString, shown);
        QFETCH(bool, due);
        TickFixture f;
        f.armCountdown(h, m, s);
        f.tickFor(1.2);
        QCOMPARE(f.main.ui.PlayT->text(), shown);
        QCOMPARE(f.runs(), due ? 1 : 0);
        QCOMPARE(f.state.Armed, !due);
        QVERIFY(f.state.KH >= 0 && f.state.KM >= 0 && f.state.KS >= 0);
    }

    void stepNeedsMoreThanOneSecond() {
        TickFixture f;
        f.armCountdown(0, 0, 10);
        f.fakes.clock.advance(1.0);
        f.tick();
        QCOMPARE(f.state.KS, 10);
        QVERIFY(f.main.ui.PlayT->text().isEmpty());
        f.fakes.clock.advance(0.2);
        f.tick();
        QCOMPARE(f.state.KS, 9);
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("0 時間0 分9 秒"));
        // KLast is the moment of the step, in seconds since midnight.
        QCOMPARE(*f.state.KLast, f.fakes.clock.secondsSinceMidnight());
    }

    void countdownOfNSecondsTakesNSteps() {
        TickFixture f;
        f.armCountdown(0, 0, 5);
        f.tickFor(5.8);
        QCOMPARE(f.runs(), 0);
        f.tickFor(0.4);
        QCOMPARE(f.runs(), 1);
        QVERIFY(!f.state.Armed);
        f.tickFor(3);
        QCOMPARE(f.runs(), 1);
    }

    void countdownAcrossMidnight() {
        TickFixture f(QTime(23, 59, 59, 500));
        f.armCountdown(0, 0, 3);
        f.tickFor(4);
        QCOMPARE(f.runs(), 1);
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("0 時間0 分0 秒"));
        QVERIFY(*f.state.KLast < 5.0f);
    }

    void countdownMakesNoClockComparison() {
        // Clock fields at 0 and the clock just after midnight: only the countdown decides.
        TickFixture f(QTime(0, 30, 0));
        f.armCountdown(0, 0, 30);
        f.tickFor(3);
        QCOMPARE(f.runs(), 0);
        QCOMPARE(f.state.KS, 28);
    }

    void countdownChosenAfterClockTimeConfirmation() {
        TickFixture f(QTime(15, 0, 0));
        f.armClockTime(20, 0, 0);
        f.state.KM = 1;
        f.main.settei().ui.StK->setChecked(true);  // KLast still unset
        f.tick();
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("0 時間0 分59 秒"));
    }

    void clockTimeComesDueOnceInItsSecond() {
        TickFixture f(QTime(9, 5, 6, 900));
        f.armClockTime(9, 5, 7);
        f.tick();
        QCOMPARE(f.runs(), 0);
        f.tickFor(1.0);  // 9:05:07.1 to 9:05:07.9
        QCOMPARE(f.runs(), 1);
        QVERIFY(!f.state.Armed);
    }

    void lateTickStillComesDue() {
        TickFixture f(QTime(9, 5, 6, 900));
        f.armClockTime(9, 5, 7);
        f.tick();
        f.fakes.clock.advance(2.5);  // the machine was busy through the whole second
        f.tick();
        QCOMPARE(f.runs(), 1);
        f.tickFor(2);
        QCOMPARE(f.runs(), 1);
    }

    void clockSetForwardPastTheMoment() {
        TickFixture f(QTime(9, 0, 0));
        f.armClockTime(9, 30, 0);
        f.tick();
        f.fakes.clock.setTimeOfDay(QTime(10, 0, 0));  // a resume from suspend
        f.tick();
        QCOMPARE(f.runs(), 1);
    }

    void clockSetBackDoesNotComeDue() {
        TickFixture f(QTime(9, 5, 10));
        f.armClockTime(9, 5, 7);
        f.tick();
        f.fakes.clock.setTimeOfDay(QTime(9, 5, 0));
        f.tick();
        QCOMPARE(f.runs(), 0);
        f.tickFor(7.2);  // then the clock reaches the moment itself
        QCOMPARE(f.runs(), 1);
    }

    void timeAlreadyPastWaitsForTheNextDay() {
        TickFixture f(QTime(9, 5, 8));
        f.tick();
        f.armClockTime(9, 5, 7);  // confirmed a second too late
        f.tickFor(10);
        QCOMPARE(f.runs(), 0);
        f.fakes.clock.setTimeOfDay(QTime(9, 5, 6, 900));  // next day, just before
        f.tick();
        f.tickFor(0.4);
        QCOMPARE(f.runs(), 1);
    }

    void ticksSkippedDuringScheduledRun() {
        TickFixture f;
        f.fakes.sound.lengths[kA] = 1000;
        f.armCountdown(0, 0, 30);
        f.main.ui.NowT->setText(QStringLiteral("before"));
        f.fakes.pump.onPump = [&](int) {
            f.fakes.clock.advance(1.5);
            f.tick();
        };
        f.main.Saisei();
        QCOMPARE(f.main.ui.NowT->text(), QStringLiteral("before"));
        QCOMPARE(f.state.KS, 30);
    }

    void ticksRunDuringTestPlayback() {
        TickFixture f;
        f.fakes.sound.lengths[kA] = 1000;
        f.armCountdown(0, 0, 30);
        f.main.ui.NowT->setText(QStringLiteral("before"));
        f.fakes.pump.onPump = [&](int) {
            f.fakes.clock.advance(0.6);
            f.tick();
        };
        f.main.m2m_Click(1);
        QVERIFY(f.main.ui.NowT->text() != QStringLiteral("before"));
        QVERIFY(f.state.KS < 30);
        QVERIFY(f.main.ui.PlayT->text().startsWith(QStringLiteral("0 時間0 分")));
        QVERIFY(f.state.Armed);
    }

    void countdownDueDuringTestPlaybackRunsAfterIt() {
        TickFixture f;
        f.fakes.sound.lengths[kA] = 5000;
        f.armCountdown(0, 0, 1);
        f.fakes.pump.onPump = [&](int) { f.tickFor(0.4); };
        f.main.m2m_Click(1);
        // The test playback gave way, then the scheduled run played the list.
        QCOMPARE(f.runs(), 2);
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
        QCOMPARE(f.main.ui.Info->text(), QStringLiteral("再生を完了しました。"));
        QVERIFY(!f.state.Armed && !f.state.Playing);
    }
};

QTEST_MAIN(ClockTickTest)
#include "test_clock_tick.moc"
