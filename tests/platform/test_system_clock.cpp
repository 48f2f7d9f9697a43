// The real clock's local time: one reading of the system clock and an offset from UTC looked up
// once a minute, which must follow summer time at once and a new time zone within a minute, and
// must agree with the C library in any zone.

#include "platform/system_clock.h"
#include "platform/utc_offset_cache.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace tw;

namespace {

// A time zone that the test changes at will; it counts the lookups made of it.
struct FakeZone {
    int offset = 9 * 3600;
    // Summer time from this second on, an hour ahead.
    qint64 summerFrom = std::numeric_limits<qint64>::max();
    int lookups = 0;

    UtcOffsetCache::Lookup lookup() {
        return [this](qint64 second) {
            ++lookups;
            return second >= summerFrom ? offset + 3600 : offset;
        };
    }
};

// 2026-03-29 00:59:00 UTC, a whole minute.
constexpr qint64 kMinute = 1'774'745'940;

}  // namespace

class SystemClockTest : public QObject {
    Q_OBJECT

private slots:
    // Five readings a second for ten minutes cost one lookup a minute, not one a reading.
    void offsetIsLookedUpOnceAMinute() {
        FakeZone zone;
        UtcOffsetCache cache(zone.lookup());
        for (qint64 second = kMinute; second < kMinute + 600; ++second) {
            for (int reading = 0; reading < 5; ++reading) QCOMPARE(cache.offsetAt(second), 9 * 3600);
        }
        QCOMPARE(zone.lookups, 10);
    }

    void zoneChangeIsFollowedWithinAMinute_data() {
        QTest::addColumn<int>("changedAt");  // seconds into a minute
        QTest::newRow("at the start of a minute") << 0;
        QTest::newRow("in the middle") << 29;
        QTest::newRow("at its last second") << 59;
    }

    // The user moves the machine to another time zone: by the next minute the clock shows it.
    void zoneChangeIsFollowedWithinAMinute() {
        QFETCH(int, changedAt);
        FakeZone zone;
        UtcOffsetCache cache(zone.lookup());
        QCOMPARE(cache.offsetAt(kMinute), 9 * 3600);
        const qint64 changed = kMinute + 60 + changedAt;
        for (qint64 second = kMinute + 1; second < changed; ++second) cache.offsetAt(second);
        zone.offset = -5 * 3600;
        qint64 second = changed;
        while (cache.offsetAt(second) != -5 * 3600 && second < changed + 120) ++second;
        QVERIFY2(second - changed <= 60, qPrintable(QString::number(second - changed)));
    }

    // Summer time begins on a whole minute: the first reading of that minute has it.
    void summerTimeIsFollowedAtOnce() {
        FakeZone zone;
        zone.summerFrom = kMinute + 60;
        UtcOffsetCache cache(zone.lookup());
        for (qint64 second = kMinute; second < kMinute + 60; ++second) {
            QCOMPARE(cache.offsetAt(second), 9 * 3600);
        }
        QCOMPARE(cache.offsetAt(kMinute + 60), 10 * 3600);
    }

    // A forgotten offset is looked up at the next reading, in the same minute.
    void forgottenOffsetIsLookedUpAgain() {
        FakeZone zone;
        UtcOffsetCache cache(zone.lookup());
        QCOMPARE(cache.offsetAt(kMinute + 5), 9 * 3600);
        zone.offset = 0;
        QCOMPARE(cache.offsetAt(kMinute + 6), 9 * 3600);
        cache.forget();
        QCOMPARE(cache.offsetAt(kMinute + 7), 0);
    }

    void agreesWithTheCLibrary_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC0");
        QTest::newRow("nine hours ahead") << QByteArray("JST-9");
        QTest::newRow("three and a half hours behind") << QByteArray("NST3:30");
        QTest::newRow("a zone with summer time") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3");
    }

    // The real clock in several zones, against the C library's own local time.
    void agreesWithTheCLibrary() {
        QFETCH(QByteArray, zone);
        const QByteArray saved = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
        const SystemClock clock;
        const QTime ours = clock.timeOfDay();
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        if (saved.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", saved);
        }
        tzset();
        const QTime theirs(local.tm_hour, local.tm_min, local.tm_sec);
        // The two readings can fall on either side of a second.
        const int apart = std::abs(ours.secsTo(theirs));
        QVERIFY2(apart <= 1 || apart >= 24 * 3600 - 1,
                 qPrintable(ours.toString() + QStringLiteral(" against ") + theirs.toString()));
    }
};

QTEST_GUILESS_MAIN(SystemClockTest)
#include "test_system_clock.moc"
