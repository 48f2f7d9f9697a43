#include "core/schedule_text.h"
#include "scheduler/clock_tick.h"
#include "support/windowless_run.h"

#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>

using namespace tw;
using namespace tw::test;

namespace {

const QString kA = QStringLiteral("/sounds/a.wav");

// The tick and the playbacks on the model and the doubles, with a one-entry list, so that
// every scheduled run leaves one "Play" in the device log.
struct TickFixture : WindowlessTick {
    // How often the countdown's time left stepped, as the play-time line follows it.
    int steps = 0;

    explicit TickFixture(QTime start = QTime(9, 0, 0)) {
        fakes.clock.setTimeOfDay(start);
        addEntries({{kA, 0}});
        QObject::connect(&schedule, &Schedule::countdownStepped, &schedule, [this] { ++steps; });
    }

    // The countdown's time left, as the play-time line shows it.
    QString left() const { return countdownCaption(schedule.KH(), schedule.KM(), schedule.KS()); }

    int runs() const { return static_cast<int>(fakes.sound.log.count(QStringLiteral("Play"))); }

    void tick() { clockTick.Timer1_Timer(); }
    // Ticks every 200 ms for a while.
    void tickFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.2) {
            fakes.clock.advance(0.2);
            tick();
        }
    }

    void armClockTime(int h, int m, int s) {
        schedule.choose(ScheduleOption::ClockTime);
        schedule.confirm(static_cast<qint16>(h), static_cast<qint16>(m), static_cast<qint16>(s), 0,
                         0, 0, fakes.clock.bootSeconds());
        schedule.arm();
    }

    // As a confirmation in countdown mode leaves it.
    void armCountdown(int h, int m, int s) {
        schedule.choose(ScheduleOption::Countdown);
        schedule.confirm(0, 0, 0, static_cast<qint16>(h), static_cast<qint16>(m),
                         static_cast<qint16>(s), fakes.clock.bootSeconds());
        schedule.arm();
    }

    // 確定 with these field values: the times confirmed into the schedule, which is armed.
    void confirm(bool countdown, const QList<int>& clockFields, const QList<int>& countdownFields) {
        schedule.choose(countdown ? ScheduleOption::Countdown : ScheduleOption::ClockTime);
        const QList<int> v = clockFields + countdownFields;
        const auto at = [&](int i) { return static_cast<qint16>(v[i]); };
        schedule.confirm(at(0), at(1), at(2), at(3), at(4), at(5), fakes.clock.bootSeconds());
        schedule.arm();
    }

    // The boot-clock moment the first scheduled run began its preparation pass.
    std::optional<double> runStartedAt;
    void noteRunStart() {
        fakes.pump.onPump = [this](int) {
            if (!runStartedAt) runStartedAt = fakes.clock.bootSeconds();
        };
    }

    // Ticks as Timer1 does, in phase with the clock's seconds (5 ms into each fifth of a
    // second), until the first run starts or the time is up.
    void tickInPhaseFor(double seconds) {
        const double end = fakes.clock.bootSeconds() + seconds;
        while (!runStartedAt && fakes.clock.bootSeconds() < end) {
            const int ms = fakes.clock.timeOfDay().msec();
            const int toNext = ((205 - ms % 200) % 200 + 200) % 200;
            fakes.clock.advance(toNext == 0 ? 0.2 : toNext / 1000.0);
            tick();
        }
    }

    // Ticks as the timers do: Timer1 `phaseMs` into each fifth of a second, and the tick
    // aimed at the schedule's moment when it is set to come first; until the first run starts
    // or the time is up.
    void tickWithAimFor(double seconds, int phaseMs) {
        auto* aim = clockTick.findChild<QTimer*>(QStringLiteral("Timer1Aim"));
        const double end = fakes.clock.bootSeconds() + seconds;
        while (!runStartedAt && fakes.clock.bootSeconds() < end) {
            const int ms = fakes.clock.timeOfDay().msec();
            int toNext = ((200 + phaseMs - ms % 200) % 200 + 200) % 200;
            if (toNext == 0) toNext = 200;
            if (aim && aim->isActive() && aim->interval() < toNext) {
                fakes.clock.advance(aim->interval() / 1000.0);
                aim->stop();
                QMetaObject::invokeMethod(aim, "timeout");
            } else {
                fakes.clock.advance(toNext / 1000.0);
                tick();
            }
        }
    }
};

}  // namespace

class ClockTickTest : public QObject {
    Q_OBJECT

private slots:
    void clockLineOnEveryTick() {
        TickFixture f(QTime(9, 5, 7));
        f.tick();
        QCOMPARE(f.target.clockLine, QStringLiteral("9 時5 分7 秒 "));
        f.fakes.clock.setTimeOfDay(QTime(23, 59, 0));
        f.tick();
        QCOMPARE(f.target.clockLine, QStringLiteral("23 時59 分0 秒 "));
        QCOMPARE(f.steps, 0);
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
        QCOMPARE(f.left(), shown);
        QCOMPARE(f.runs(), due ? 1 : 0);
        QCOMPARE(f.schedule.Armed(), !due);
        QVERIFY(f.schedule.KH() >= 0 && f.schedule.KM() >= 0 && f.schedule.KS() >= 0);
    }

    void countdownLineFollowsTheDeadline() {
        TickFixture f;
        f.armCountdown(0, 0, 10);
        f.fakes.clock.advance(0.999);
        f.tick();
        QCOMPARE(f.left(), QStringLiteral("0 時間0 分10 秒"));
        f.fakes.clock.advance(0.001);
        f.tick();
        QCOMPARE(f.schedule.KS(), 9);
        QCOMPARE(f.left(), QStringLiteral("0 時間0 分9 秒"));
        // Late ticks skip seconds rather than fall behind.
        f.fakes.clock.advance(3.5);
        f.tick();
        QCOMPARE(f.left(), QStringLiteral("0 時間0 分6 秒"));
    }

    // The run starts at the first tick at or after the deadline: with the tick in phase with
    // the seconds, less than a tick after it, however long the countdown.
    void countdownStartsAtItsDeadline_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QTime>("confirmedAt");
        QTest::newRow("10 s") << 10 << QTime(9, 0, 0, 437);
        QTest::newRow("60 s") << 60 << QTime(9, 0, 0, 437);
        QTest::newRow("an hour") << 3600 << QTime(9, 0, 0, 437);
        QTest::newRow("an hour on a tick") << 3600 << QTime(9, 0, 0, 5);
        QTest::newRow("across midnight") << 1200 << QTime(23, 50, 0, 300);
    }

    void countdownStartsAtItsDeadline() {
        QFETCH(int, seconds);
        QFETCH(QTime, confirmedAt);
        TickFixture f(confirmedAt);
        f.noteRunStart();
        const double confirmed = f.fakes.clock.bootSeconds();
        f.armCountdown(seconds / 3600, seconds / 60 % 60, seconds % 60);
        f.tickInPhaseFor(seconds + 5);
        QVERIFY(f.runStartedAt);
        const double late = *f.runStartedAt - (confirmed + seconds);
        QVERIFY2(late >= 0 && late < 0.2, qPrintable(QString::number(late)));
        QCOMPARE(f.runs(), 1);
        QCOMPARE(f.left(), QStringLiteral("0 時間0 分0 秒"));
        const QTime due = confirmedAt.addSecs(seconds);
        QCOMPARE(f.fakes.clock.timeOfDay().hour(), due.hour());
        QCOMPARE(f.fakes.clock.timeOfDay().minute(), due.minute());
    }

    // The run starts at its moment, not at the next tick of Timer1: a tick is aimed just
    // after the moment, whatever Timer1's phase.
    void runStartsAtItsMoment_data() {
        QTest::addColumn<bool>("countdown");
        QTest::addColumn<QTime>("armedAt");
        QTest::addColumn<int>("seconds");  // the countdown, or the clock time this far ahead
        QTest::addColumn<int>("phaseMs");  // Timer1's ticks this far into each 200 ms
        QTest::newRow("10 s countdown") << true << QTime(9, 0, 0, 437) << 10 << 5;
        QTest::newRow("60 s countdown") << true << QTime(9, 0, 0, 611) << 60 << 5;
        QTest::newRow("an hour's countdown") << true << QTime(9, 0, 0, 883) << 3600 << 5;
        QTest::newRow("countdown, ticks 30 ms late") << true << QTime(9, 0, 0, 59) << 10 << 30;
        QTest::newRow("clock time, ticks 30 ms late") << false << QTime(9, 0, 0, 437) << 30 << 30;
        QTest::newRow("clock time across midnight") << false << QTime(23, 59, 50, 300) << 20 << 30;
    }

    void runStartsAtItsMoment() {
        QFETCH(bool, countdown);
        QFETCH(QTime, armedAt);
        QFETCH(int, seconds);
        QFETCH(int, phaseMs);
        TickFixture f(armedAt);
        f.noteRunStart();
        double moment = f.fakes.clock.bootSeconds() + seconds;
        if (countdown) {
            f.armCountdown(seconds / 3600, seconds / 60 % 60, seconds % 60);
        } else {
            const QTime at = armedAt.addSecs(seconds);
            f.armClockTime(at.hour(), at.minute(), at.second());
            moment -= armedAt.msec() / 1000.0;
        }
        f.tickWithAimFor(seconds + 2, phaseMs);
        QVERIFY(f.runStartedAt);
        const double late = *f.runStartedAt - moment;
        QVERIFY2(late >= 0 && late <= 0.02, qPrintable(QString::number(late)));
        QCOMPARE(f.runs(), 1);
    }

    void suspendInsideTheCountdownDoesNotPutItOff() {
        TickFixture f(QTime(9, 0, 0, 437));
        f.noteRunStart();
        const double confirmed = f.fakes.clock.bootSeconds();
        f.armCountdown(1, 0, 0);
        f.tickInPhaseFor(600);
        QCOMPARE(f.left(), QStringLiteral("0 時間50 分0 秒"));
        f.fakes.clock.suspend(1800);  // no tick runs while the machine sleeps
        f.tick();
        QCOMPARE(f.left(), QStringLiteral("0 時間20 分0 秒"));
        QCOMPARE(f.runs(), 0);
        f.tickInPhaseFor(1300);
        QVERIFY(f.runStartedAt);
        const double late = *f.runStartedAt - (confirmed + 3600);
        QVERIFY2(late >= 0 && late < 0.2, qPrintable(QString::number(late)));
    }

    void countdownDueWhileNoTickRanStartsAtTheNextTick_data() {
        QTest::addColumn<bool>("suspended");
        QTest::newRow("machine suspended") << true;
        QTest::newRow("process stalled") << false;
    }

    // Up to ten minutes late; later than that the run asks first (test_missed_moment).
    void countdownDueWhileNoTickRanStartsAtTheNextTick() {
        QFETCH(bool, suspended);
        TickFixture f;
        f.armCountdown(0, 10, 0);
        f.tickFor(60);
        if (suspended) {
            f.fakes.clock.suspend(600);
        } else {
            f.fakes.clock.advance(600);
        }
        QCOMPARE(f.runs(), 0);
        f.tick();
        QCOMPARE(f.runs(), 1);
        QVERIFY(!f.schedule.Armed());
        f.tickFor(2);
        QCOMPARE(f.runs(), 1);
    }

    void countdownMakesNoClockComparison() {
        // Clock fields at 0 and the clock just after midnight: only the countdown decides.
        TickFixture f(QTime(0, 30, 0));
        f.armCountdown(0, 0, 30);
        f.tickFor(3);
        QCOMPARE(f.runs(), 0);
        QCOMPARE(f.schedule.KS(), 27);
    }

    // A clock time confirmed, then the countdown option chosen without a new 確定: the
    // countdown values stored at that confirmation count down from the choice, and the run
    // starts when they reach zero; the clock time no longer decides.
    void countdownOptionChosenAfterAClockTime_data() {
        QTest::addColumn<QList<int>>("stored");  // the countdown fields at the confirmation
        QTest::addColumn<QString>("afterASecond");
        QTest::newRow("0:0:2") << QList<int>{0, 0, 2} << "0 時間0 分1 秒";
        QTest::newRow("0:1:0") << QList<int>{0, 1, 0} << "0 時間0 分59 秒";
        QTest::newRow("0:0:0, due at once") << QList<int>{0, 0, 0} << "0 時間0 分0 秒";
    }

    void countdownOptionChosenAfterAClockTime() {
        QFETCH(QList<int>, stored);
        QFETCH(QString, afterASecond);
        TickFixture f(QTime(15, 0, 0, 5));
        f.noteRunStart();
        f.confirm(false, {15, 0, 30}, stored);
        f.tickInPhaseFor(0.4);
        f.schedule.choose(ScheduleOption::Countdown);
        const double chosen = f.fakes.clock.bootSeconds();
        const int seconds = stored[0] * 3600 + stored[1] * 60 + stored[2];
        f.tickInPhaseFor(std::min(1.4, seconds + 0.5));
        QCOMPARE(f.left(), afterASecond);
        f.tickInPhaseFor(seconds + 2);
        QVERIFY(f.runStartedAt);
        const double late = *f.runStartedAt - (chosen + seconds);
        QVERIFY2(late >= 0 && late < 0.45, qPrintable(QString::number(late)));
        QCOMPARE(f.runs(), 1);
        QVERIFY(!f.schedule.Armed());
    }

    // A countdown confirmed at 0:0:0 in countdown mode is the one countdown at zero that is due.
    void countdownConfirmedAtZeroIsDueAtOnce() {
        TickFixture f;
        f.confirm(true, {0, 0, 0}, {0, 0, 0});
        f.tick();
        QCOMPARE(f.runs(), 1);
    }

    // Once a countdown has come due it is spent: the run disarms the schedule, and no tick
    // after it starts another.
    void countdownComesDueOnce() {
        TickFixture f;
        f.confirm(true, {0, 0, 0}, {0, 0, 2});
        f.tickFor(2.2);
        QCOMPARE(f.runs(), 1);
        QVERIFY(!f.schedule.Armed());
        f.tickFor(5);
        QCOMPARE(f.runs(), 1);
    }

    void clockTimeComesDueOnceInItsSecond() {
        TickFixture f(QTime(9, 5, 6, 900));
        f.armClockTime(9, 5, 7);
        f.tick();
        QCOMPARE(f.runs(), 0);
        f.tickFor(1.0);  // 9:05:07.1 to 9:05:07.9
        QCOMPARE(f.runs(), 1);
        QVERIFY(!f.schedule.Armed());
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
        f.target.clockLine = QStringLiteral("before");
        f.fakes.pump.onPump = [&](int) {
            f.fakes.clock.advance(1.5);
            f.tick();
        };
        f.playback.scheduled();
        QCOMPARE(f.target.clockLine, QStringLiteral("before"));
        QCOMPARE(f.schedule.KS(), 30);
    }

    // Ticks that would only be skipped do not wake the window during the run; the tick comes
    // back once the run is over, whichever way the run was started.
    void theTickRestsDuringTheScheduledRun_data() {
        QTest::addColumn<bool>("missed");
        QTest::newRow("at its moment") << false;
        QTest::newRow("a missed moment the user still wants") << true;
    }
    void theTickRestsDuringTheScheduledRun() {
        QFETCH(bool, missed);
        TickFixture f;
        f.fakes.sound.lengths[kA] = 1000;
        f.armCountdown(0, 0, 1);
        if (missed) f.fakes.clock.advance(3600);
        f.fakes.dialogs.answers.push_back(MsgAnswer::Yes);
        auto* timer1 = f.clockTick.findChild<QTimer*>(QStringLiteral("Timer1"));
        auto* aim = f.clockTick.findChild<QTimer*>(QStringLiteral("Timer1Aim"));
        QVERIFY(timer1 && aim);
        timer1->start();
        int pumps = 0;
        int timersRunning = 0;
        f.fakes.pump.onPump = [&](int) {
            ++pumps;
            if (timer1->isActive() || aim->isActive()) ++timersRunning;
            f.fakes.clock.advance(0.1);
        };
        f.fakes.clock.advance(missed ? 0 : 1);
        f.tick();
        QCOMPARE(f.runs(), 1);
        QVERIFY(pumps > 0);
        QCOMPARE(timersRunning, 0);
        // The clock goes on to the phase where the tick comes back.
        const int ms = f.fakes.clock.timeOfDay().msec();
        f.fakes.clock.advance(((205 - ms % 200) % 200) / 1000.0);
        f.target.clockLine = QStringLiteral("after the run");
        QTRY_VERIFY(timer1->isActive());
        QTRY_VERIFY(f.target.clockLine != QStringLiteral("after the run"));
    }

    void ticksRunDuringTestPlayback() {
        TickFixture f;
        f.fakes.sound.lengths[kA] = 1000;
        f.armCountdown(0, 0, 30);
        f.target.clockLine = QStringLiteral("before");
        f.fakes.pump.onPump = [&](int) {
            f.fakes.clock.advance(0.6);
            f.tick();
        };
        f.playback.test();
        QVERIFY(f.target.clockLine != QStringLiteral("before"));
        QVERIFY(f.schedule.KS() < 30);
        QVERIFY(f.left().startsWith(QStringLiteral("0 時間0 分")));
        QVERIFY(f.schedule.Armed());
    }

    void countdownDueDuringTestPlaybackRunsAfterIt() {
        TickFixture f;
        f.fakes.sound.lengths[kA] = 5000;
        f.armCountdown(0, 0, 1);
        f.fakes.pump.onPump = [&](int) { f.tickFor(0.4); };
        f.playback.test();
        // The test playback gave way, then the scheduled run played the list.
        QCOMPARE(f.runs(), 2);
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
        QCOMPARE(f.display.status, QStringLiteral("再生を完了しました。"));
        QVERIFY(!f.schedule.Armed() && !f.state.Playing);
    }
};

QTEST_GUILESS_MAIN(ClockTickTest)
#include "test_clock_tick.moc"
