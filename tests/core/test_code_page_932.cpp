#include "core/code_page_932.h"

#include <QTest>
#include <algorithm>
#include <chrono>
#include <ctime>

using namespace tw;

namespace {

// The longest text a play-list file holds, and enough of them to see the time per byte over
// what a run of the converter costs once.
constexpr qsizetype kTextBytes = 0xFFFF;
constexpr int kTexts = 24;

// What this thread has had of the processor: unlike the wall clock, other work on a busy
// machine does not count.
std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

QByteArray repeatedTo(const QByteArray& unit, qsizetype size) {
    QByteArray bytes;
    bytes.reserve(size + unit.size());
    while (bytes.size() < size) bytes += unit;
    bytes.truncate(size);
    return bytes;
}

// The least of a few tries: the figure of the work itself, without what the machine added.
std::chrono::nanoseconds decodingTime(const QByteArray& text, bool& invalid) {
    auto least = std::chrono::nanoseconds::max();
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto start = threadCpuTime();
        for (int i = 0; i < kTexts; ++i) invalid = decodeCodePage932(text).invalidBytes;
        least = std::min(least, threadCpuTime() - start);
    }
    return least;
}

}  // namespace

class TestCodePage932 : public QObject {
    Q_OBJECT

private slots:
    // A damaged file is read in about the time of an intact one of its size: a text with a
    // bad byte once cost a converter for each of its bytes, a hundred times as long, so that
    // a large damaged record held the start up for half a minute.
    void damagedTextTakesTheTimeOfAnIntactOne_data() {
        QTest::addColumn<QByteArray>("damaged");
        QTest::newRow("no byte with a character") << QByteArray(kTextBytes, '\xFF');
        QTest::newRow("one bad byte before good text")
            << QByteArray("\x80") + repeatedTo("\x83\x65" "ab", kTextBytes - 1);
        QTest::newRow("lead bytes alone") << repeatedTo("\x81 ", kTextBytes);
        QTest::newRow("unassigned pairs") << repeatedTo("\x85\x40", kTextBytes);
        QTest::newRow("a lead byte at the end")
            << repeatedTo("\x88\x9F" "a", kTextBytes - 1) + "\x83";
    }

    void damagedTextTakesTheTimeOfAnIntactOne() {
        QFETCH(QByteArray, damaged);
        const QByteArray intact = repeatedTo("\x88\x9F" "ab\x83\x65", kTextBytes);
        bool invalid = false;
        decodeCodePage932("\xFF");  // whatever is made once is made before the figures
        const auto intactTime = decodingTime(intact, invalid);
        QVERIFY(!invalid);
        const auto damagedTime = decodingTime(damaged, invalid);
        QVERIFY(invalid);
        // Three times, far above the difference of the work itself, so that a machine that
        // slowed one figure more than the other does not fail it.
        constexpr int kTimesAtMost = 3;
        if (damagedTime > kTimesAtMost * intactTime) {
            QFAIL(qPrintable(QStringLiteral("%1 µs for the damaged texts, %2 µs for intact ones")
                                 .arg(damagedTime.count() / 1000)
                                 .arg(intactTime.count() / 1000)));
        }
    }
};

QTEST_GUILESS_MAIN(TestCodePage932)
#include "test_code_page_932.moc"
