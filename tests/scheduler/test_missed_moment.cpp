// A schedule whose moment passes while the machine sleeps: up to ten minutes late the message
// plays at once; later than that it plays only when the user says so.
#include "scheduler/clock_tick.h"
#include "support/run_fixture.h"

#include <QTest>

using namespace tw;
using namespace tw::test;

Q_DECLARE_METATYPE(tw::MsgAnswer)

namespace {

const QString kA = QStringLiteral("/sounds/a.wav");

struct SleepFixture : RunFixture {
    SleepFixture() {
        fakes.clock.setTimeOfDay(QTime(9, 0, 0));
        message.appendEntry(kA);
        fakes.sound.lengths[kA] = 0;
    }

    int runs() const { return static_cast<int>(fakes.sound.log.count(QStringLiteral("Play"))); }

    void tickFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.2) {
            fakes.clock.advance(0.2);
            program.tick().Timer1_Timer();
        }
    }

    // Armed at 9:00:00, for 9:01:00 either way.
    void arm(bool countdown) {
        schedule.choose(countdown ? ScheduleOption::Countdown : ScheduleOption::ClockTime);
        schedule.confirm(9, 1, 0, 0, 1, 0, fakes.clock.bootSeconds());
        schedule.arm();
    }
};

}  // namespace

class MissedMomentTest : public QObject {
    Q_OBJECT

private slots:
    // The machine sleeps from 9:00:20 across the moment; the first tick after it wakes finds
    // the schedule due.
    void sleepAcrossTheMoment_data() {
        QTest::addColumn<bool>("countdown");
        QTest::addColumn<double>("sleep");
        QTest::addColumn<bool>("asked");
        QTest::newRow("clock time, 5 minutes") << false << 5 * 60.0 << false;
        QTest::newRow("countdown, 5 minutes") << true << 5 * 60.0 << false;
        QTest::newRow("clock time, just under 10 minutes late") << false << 10 * 60.0 + 39 << false;
        QTest::newRow("clock time, just over 10 minutes late") << false << 10 * 60.0 + 41 << true;
        QTest::newRow("clock time, 30 minutes") << false << 30 * 60.0 << true;
        QTest::newRow("countdown, 30 minutes") << true << 30 * 60.0 << true;
        // A day of sleep brings the clock back to the same time: the moment is a day old.
        QTest::newRow("clock time, a whole day") << false << 24 * 3600.0 + 40 << true;
        QTest::newRow("countdown, a whole day") << true << 24 * 3600.0 + 40 << true;
        // Longer than half a day: the boot clock says the time passed, no clock was set back.
        QTest::newRow("clock time, 13 hours") << false << 13 * 3600.0 << true;
        QTest::newRow("clock time, exactly a day") << false << 24 * 3600.0 << true;
    }
    void sleepAcrossTheMoment() {
        QFETCH(bool, countdown);
        QFETCH(double, sleep);
        QFETCH(bool, asked);
        SleepFixture f;
        f.arm(countdown);
        f.tickFor(20);
        f.fakes.clock.suspend(sleep);
        f.tickFor(1);
        if (!asked) {
            QVERIFY(f.fakes.dialogs.messages.isEmpty());
            QCOMPARE(f.runs(), 1);
            return;
        }
        QCOMPARE(f.fakes.dialogs.messages.size(), 1);
        QCOMPARE(f.fakes.dialogs.messages[0].style, MsgStyle::YesNoQuestion);
        QVERIFY2(f.fakes.dialogs.messages[0].text.contains(QStringLiteral("9 時1 分0 秒")),
                 qPrintable(f.fakes.dialogs.messages[0].text));
        // Unanswered (the double says No), nothing plays, then or later.
        QCOMPARE(f.runs(), 0);
        f.tickFor(2);
        QCOMPARE(f.runs(), 0);
    }

    void whatTheAnswerDoes_data() {
        QTest::addColumn<bool>("countdown");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("info");
        const QString notPlayed =
            QStringLiteral("12月20日 9 時1 分0 秒 の再生時刻を過ぎたため、再生しませんでした。");
        const QString played = QStringLiteral("再生を完了しました。");
        QTest::newRow("clock time, Yes") << false << MsgAnswer::Yes << 1 << played;
        QTest::newRow("countdown, Yes") << true << MsgAnswer::Yes << 1 << played;
        QTest::newRow("clock time, No") << false << MsgAnswer::No << 0 << notPlayed;
        QTest::newRow("countdown, No") << true << MsgAnswer::No << 0 << notPlayed;
        QTest::newRow("put away") << false << MsgAnswer::Dismissed << 0 << notPlayed;
    }
    void whatTheAnswerDoes() {
        QFETCH(bool, countdown);
        QFETCH(MsgAnswer, answer);
        QFETCH(int, runs);
        QFETCH(QString, info);
        SleepFixture f;
        f.arm(countdown);
        f.tickFor(20);
        f.fakes.clock.suspend(30 * 60);
        QString infoWhileAsked;
        f.fakes.dialogs.whileMessageShown = [&](const QString&) {
            infoWhileAsked = f.main.ui.Info->text();
            // The clock goes on while the question is open, and nothing starts meanwhile.
            f.tickFor(1);
        };
        f.fakes.dialogs.answers = {answer};
        f.tickFor(0.2);
        QCOMPARE(infoWhileAsked, QStringLiteral("12月20日 9 時1 分0 秒 の再生時刻を過ぎていました。"));
        QCOMPARE(f.runs(), runs);
        QCOMPARE(f.main.ui.Info->text(), info);
        QVERIFY(!f.schedule.Armed());
        // Once answered, the moment is spent: the next day's 9:01:00 is not waited for.
        f.tickFor(2);
        QCOMPARE(f.runs(), runs);
        QCOMPARE(f.fakes.dialogs.messages.size(), 1);
    }
};

QTEST_MAIN(MissedMomentTest)
#include "test_missed_moment.moc"
