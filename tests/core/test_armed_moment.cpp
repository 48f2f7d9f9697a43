// The moment a kept clock time comes due, on a clock that changes for daylight saving time:
// the test runs in Central European time (TZ=Europe/Berlin), which in 2027 goes forward from
// 02:00 to 03:00 on 28 March and back from 03:00 to 02:00 on 31 October.
#include "core/armed_moment.h"

#include <QTest>

class ArmedMomentTest : public QObject {
    Q_OBJECT

private slots:
    void clockTimeAcrossAChangeOfTheClock_data() {
        QTest::addColumn<QDateTime>("now");  // in UTC
        QTest::addColumn<QTime>("wanted");   // on the local clock
        QTest::addColumn<QDateTime>("due");  // in UTC
        const auto utc = [](int month, int day, int hour, int minute, int second) {
            return QDateTime(QDate(2027, month, day), QTime(hour, minute, second), Qt::UTC);
        };
        // 01:00 CET is 00:00 UTC; the clock shows no 02:30 that night.
        QTest::newRow("spring: skipped, due as the clock passes it")
            << utc(3, 28, 0, 0, 0) << QTime(2, 30, 0) << utc(3, 28, 1, 0, 0);
        QTest::newRow("spring: just after the skipped hour")
            << utc(3, 28, 0, 0, 0) << QTime(3, 30, 0) << utc(3, 28, 1, 30, 0);
        QTest::newRow("spring: just before it")
            << utc(3, 28, 0, 0, 0) << QTime(1, 59, 59) << utc(3, 28, 0, 59, 59);
        // 02:10 CEST is 00:10 UTC, 02:10 CET 01:10 UTC.
        QTest::newRow("autumn: 15 s ahead in the first pass")
            << utc(10, 31, 0, 10, 0) << QTime(2, 10, 15) << utc(10, 31, 0, 10, 15);
        QTest::newRow("autumn: 15 s ahead in the second pass")
            << utc(10, 31, 1, 10, 0) << QTime(2, 10, 15) << utc(10, 31, 1, 10, 15);
        QTest::newRow("autumn: passed in the first pass, shown again in the second")
            << utc(10, 31, 0, 10, 0) << QTime(2, 5, 0) << utc(10, 31, 1, 5, 0);
        QTest::newRow("autumn: passed in both, due the next day")
            << utc(10, 31, 1, 10, 0) << QTime(2, 5, 0) << utc(11, 1, 1, 5, 0);
        QTest::newRow("an ordinary day")
            << utc(6, 1, 10, 0, 0) << QTime(9, 0, 0) << utc(6, 2, 7, 0, 0);
    }

    void clockTimeAcrossAChangeOfTheClock() {
        QFETCH(QDateTime, now);
        QFETCH(QTime, wanted);
        QFETCH(QDateTime, due);
        const QDateTime found =
            tw::nextClockTime(now, wanted.hour(), wanted.minute(), wanted.second());
        QCOMPARE(found.toUTC(), due);
        QCOMPARE(
            tw::nextClockTime(now.toLocalTime(), wanted.hour(), wanted.minute(), wanted.second())
                .toUTC(),
            due);
    }
};

QTEST_GUILESS_MAIN(ArmedMomentTest)
#include "test_armed_moment.moc"
