#include "core/schedule.h"

#include <QSignalSpy>
#include <QTest>

using namespace tw;

namespace {

constexpr double kBoot = 5000.0;

}  // namespace

class ScheduleTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing comes due until the schedule is armed, and nothing once it is disarmed.
    void dueOnlyWhileArmed() {
        Schedule schedule;
        schedule.confirm(9, 0, 0, 0, 0, 0, kBoot);
        QVERIFY(!schedule.due(QTime(9, 0, 0), kBoot));
        schedule.arm();
        QVERIFY(schedule.due(QTime(9, 0, 0, 300), kBoot));
        schedule.disarm();
        QVERIFY(!schedule.due(QTime(9, 0, 0, 500), kBoot));
    }

    // A moment passed between two calls still comes due; a jump backwards or of more than
    // half a day does not make one.
    void clockTimeBetweenCalls_data() {
        QTest::addColumn<QTime>("before");
        QTest::addColumn<QTime>("after");
        QTest::addColumn<bool>("due");
        QTest::newRow("late call over the moment") << QTime(8, 59, 59) << QTime(9, 0, 2) << true;
        QTest::newRow("resume over midnight") << QTime(23, 0, 0) << QTime(9, 30, 0) << true;
        QTest::newRow("more than half a day on") << QTime(20, 0, 0) << QTime(9, 30, 0) << false;
        QTest::newRow("clock set back over it") << QTime(9, 0, 5) << QTime(8, 59, 0) << false;
        QTest::newRow("not reached yet") << QTime(8, 0, 0) << QTime(8, 59, 59) << false;
    }

    void clockTimeBetweenCalls() {
        QFETCH(QTime, before);
        QFETCH(QTime, after);
        QFETCH(bool, due);
        Schedule schedule;
        schedule.confirm(9, 0, 0, 0, 0, 0, kBoot);
        schedule.arm();
        QVERIFY(!schedule.due(before, kBoot));
        QCOMPARE(schedule.due(after, kBoot), due);
    }

    // A clock time passed while the process stood stopped or the machine slept, however
    // long: the boot clock went on as far as the time of day, so the time really passed, and
    // the moment is as late as the boot clock says. A clock set back by as much is no stop.
    void clockTimePassedDuringALongStop_data() {
        QTest::addColumn<QTime>("before");
        QTest::addColumn<double>("stop");  // on the boot clock
        QTest::addColumn<QTime>("after");
        QTest::addColumn<bool>("due");
        QTest::addColumn<double>("lateBy");
        QTest::newRow("13 hours") << QTime(8, 0, 0) << 13 * 3600.0 << QTime(21, 0, 0) << true
                                  << 12 * 3600.0;
        QTest::newRow("a whole day")
            << QTime(8, 0, 0) << 24 * 3600.0 << QTime(8, 0, 0) << true << 23 * 3600.0;
        QTest::newRow("36 hours") << QTime(20, 0, 0) << 36 * 3600.0 << QTime(8, 0, 0) << true
                                  << 23 * 3600.0;
        QTest::newRow("three days, wall clock set right by 20 s")
            << QTime(8, 0, 0) << 72 * 3600.0 << QTime(8, 0, 20) << true << 71 * 3600.0;
        QTest::newRow("13 hours, not reached")
            << QTime(9, 30, 0) << 13 * 3600.0 << QTime(22, 30, 0) << false << 0.0;
        QTest::newRow("clock set back 11.5 hours")
            << QTime(20, 0, 0) << 0.2 << QTime(8, 30, 0) << false << 0.0;
    }

    void clockTimePassedDuringALongStop() {
        QFETCH(QTime, before);
        QFETCH(double, stop);
        QFETCH(QTime, after);
        QFETCH(bool, due);
        QFETCH(double, lateBy);
        Schedule schedule;
        schedule.confirm(9, 0, 0, 0, 0, 0, kBoot);
        schedule.arm();
        QVERIFY(!schedule.due(before, kBoot));
        QCOMPARE(schedule.due(after, kBoot + stop), due);
        if (due) QCOMPARE(schedule.lateBy(), lateBy);
    }

    // The countdown is kept as its deadline: the time left steps as the boot clock moves,
    // and the deadline goes once it comes due, so that it comes due once.
    void countdownStepsToItsDeadline() {
        Schedule schedule;
        schedule.choose(ScheduleOption::Countdown);
        schedule.confirm(0, 0, 0, 0, 1, 5, kBoot);
        QCOMPARE(*schedule.KDeadline(), kBoot + 65);
        schedule.arm();
        QSignalSpy stepped(&schedule, &Schedule::countdownStepped);
        QVERIFY(!schedule.due(QTime(1, 0, 0), kBoot + 0.2));
        QCOMPARE(stepped.size(), 0);  // 1:05 still, rounded up
        QVERIFY(!schedule.due(QTime(1, 0, 0), kBoot + 6));
        QCOMPARE(stepped.size(), 1);
        QCOMPARE((QList<int>{schedule.KH(), schedule.KM(), schedule.KS()}), (QList<int>{0, 0, 59}));
        QVERIFY(schedule.due(QTime(1, 0, 0), kBoot + 65));
        QVERIFY(!schedule.KDeadline());
        QVERIFY(!schedule.due(QTime(1, 0, 0), kBoot + 66));
    }

    // Choosing the countdown option after a clock time counts from the first call that sees
    // it; confirming the clock time takes a countdown away.
    void theOptionDecidesWhatIsWatched() {
        Schedule schedule;
        QSignalSpy chosen(&schedule, &Schedule::optionChosen);
        schedule.confirm(9, 0, 0, 0, 0, 10, kBoot);
        schedule.arm();
        schedule.choose(ScheduleOption::Countdown);
        schedule.choose(ScheduleOption::Countdown);
        QCOMPARE(chosen.size(), 1);
        QVERIFY(!schedule.due(QTime(9, 0, 0), kBoot + 60));
        schedule.confirm(9, 0, 0, 0, 0, 10, kBoot);
        schedule.choose(ScheduleOption::ClockTime);
        schedule.confirm(9, 0, 0, 0, 0, 10, kBoot);
        QVERIFY(!schedule.KDeadline());
        QVERIFY(schedule.due(QTime(9, 0, 0), kBoot + 60));
    }

    // A kept countdown due far ahead (only a record from elsewhere gives one) reads as the
    // longest time the countdown line holds, never as a number out of range.
    void countdownFarAheadReadsAsTheLongest_data() {
        QTest::addColumn<double>("left");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("27 hours") << 100000.0 << QList<int>{27, 46, 40};
        QTest::newRow("the longest") << (32767 * 3600.0 + 3599) << QList<int>{32767, 59, 59};
        QTest::newRow("a second more") << (32767 * 3600.0 + 3600) << QList<int>{32767, 59, 59};
        QTest::newRow("in 2037") << 22134 * 3600.0 << QList<int>{22134, 0, 0};
        QTest::newRow("in the year 9999") << 2.5e11 << QList<int>{32767, 59, 59};
        QTest::newRow("beyond any clock") << 1e300 << QList<int>{32767, 59, 59};
    }

    void countdownFarAheadReadsAsTheLongest() {
        QFETCH(double, left);
        QFETCH(QList<int>, shown);
        Schedule schedule;
        Schedule::Fields kept;
        kept.option = ScheduleOption::Countdown;
        kept.KDeadline = kBoot + left;
        kept.Armed = true;
        schedule.restore(kept);
        QVERIFY(!schedule.due(QTime(9, 0, 0), kBoot));
        QCOMPARE((QList<int>{schedule.KH(), schedule.KM(), schedule.KS()}), shown);
    }

    // A schedule kept as its fields and given back is the same schedule, and comes due as
    // the kept one would have.
    void fieldsKeptAndRestored() {
        Schedule kept;
        kept.choose(ScheduleOption::Countdown);
        kept.confirm(7, 30, 0, 0, 10, 0, kBoot);
        kept.arm();

        Schedule restored;
        QSignalSpy restoredSpy(&restored, &Schedule::restored);
        QSignalSpy chosen(&restored, &Schedule::optionChosen);
        QSignalSpy armed(&restored, &Schedule::armedChanged);
        restored.restore(kept.fields());
        QCOMPARE(restored.fields(), kept.fields());
        QCOMPARE(restoredSpy.size(), 1);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(armed.size(), 1);
        QVERIFY(!restored.due(QTime(7, 30, 0), kBoot + 599));
        QVERIFY(restored.due(QTime(7, 40, 0), kBoot + 600));
    }
};

QTEST_GUILESS_MAIN(ScheduleTest)
#include "test_schedule.moc"
