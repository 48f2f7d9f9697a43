// The fuzz targets' seeds reach the sizes that matter: a fuzzer grows its inputs a few bytes
// at a time, and from small seeds alone it never got to a record of more than a few
// kilobytes, where a damaged one once held the start up for half a minute.
#include "core/armed_record.h"
#include "session/file_hand_over_request.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace tw;

namespace {

// tools/run-fuzzers.sh runs the targets with inputs up to this length; a longer seed is cut.
constexpr qsizetype kFuzzMaxLen = 70000;
// A text of the longest length the writer keeps, and more.
constexpr qsizetype kLong = 0x8000;

enum class Reading { Any, Reads, Refused };

bool readsAs(const QByteArray& bytes, Reading wanted) {
    if (wanted == Reading::Any) return true;
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    ArmedRecord record;
    const bool refused = readArmedRecord(in, record).has_value();
    return refused == (wanted == Reading::Refused);
}

}  // namespace

Q_DECLARE_METATYPE(Reading)

class FuzzSeedsTest : public QObject {
    Q_OBJECT

private slots:
    void everyTargetHasALongSeed_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<qsizetype>("atLeast");
        QTest::addColumn<Reading>("reading");
        QTest::newRow("the play-list reader") << QStringLiteral("fuzz_plist_reader") << kLong
                                              << Reading::Any;
        QTest::newRow("the open path") << QStringLiteral("fuzz_plist_open") << kLong
                                       << Reading::Any;
        QTest::newRow("the save path") << QStringLiteral("fuzz_plist_save") << kLong
                                       << Reading::Any;
        QTest::newRow("a record that reads") << QStringLiteral("fuzz_armed_record") << kLong
                                             << Reading::Reads;
        QTest::newRow("a damaged record") << QStringLiteral("fuzz_armed_record") << kLong
                                          << Reading::Refused;
        QTest::newRow("the hand-over's request")
            << QStringLiteral("fuzz_hand_over_request") << kMaxHandOverRequestBytes
            << Reading::Any;
    }
    void everyTargetHasALongSeed() {
        QFETCH(QString, target);
        QFETCH(qsizetype, atLeast);
        QFETCH(Reading, reading);
        const QDir seeds(QStringLiteral(TELLWICK_FUZZ_SEEDS) + u'/' + target);
        const QStringList names = seeds.entryList(QDir::Files);
        QVERIFY2(!names.isEmpty(), qPrintable(seeds.path()));
        bool found = false;
        for (const QString& name : names) {
            QFile file(seeds.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(bytes.size() <= kFuzzMaxLen, qPrintable(name));
            found = found || (bytes.size() >= atLeast && readsAs(bytes, reading));
        }
        QVERIFY2(found, qPrintable(seeds.path()));
    }
};

QTEST_GUILESS_MAIN(FuzzSeedsTest)
#include "test_fuzz_seeds.moc"
