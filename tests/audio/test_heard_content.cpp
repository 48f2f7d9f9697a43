// The content comparison must see what a listener hears, or the playback tests built on it pass
// over cut tails: recordings are made up here from a file's own samples, cut and replaced at
// known places.

#include "audio/heard_content.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

using namespace tw::tone;

namespace {

constexpr int kRate = 48000;
constexpr int kFileMs = 2000;
constexpr double kPlacedAtMs = 300;

// The buffer has one float per frame, so the file must be mono, as initTestCase writes it. A file
// that cannot be opened gives an empty vector.
std::vector<float> samplesOf(const QString& path) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (sf == nullptr) return {};
    std::vector<float> samples(size_t(info.frames));
    sf_readf_float(sf, samples.data(), info.frames);
    sf_close(sf);
    return samples;
}

// Rounds down to a sample index: 300 ms gives 300 * 48000 / 1000 = 14400.
size_t at(double ms) {
    return size_t(ms * kRate / 1000);
}

}  // namespace

class HeardContentTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::vector<float> file_;
    std::vector<float> other_;
    std::optional<Content> content_;

private slots:
    // Qt Test runs this once, first, and skips the tests if it fails, so they dereference content_
    // without a check. Both files get the same length and rate, which lets other_ be indexed by
    // positions in file_.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QString error;
        const QString path = dir_.filePath(QStringLiteral("file.wav"));
        const QString other = dir_.filePath(QStringLiteral("other.wav"));
        const int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        QVERIFY2(writeNoiseFile(path, format, kRate, 1, kFileMs, 1, &error), qPrintable(error));
        QVERIFY2(writeNoiseFile(other, format, kRate, 1, kFileMs, 2, &error), qPrintable(error));
        file_ = samplesOf(path);
        other_ = samplesOf(other);
        content_ = decodedContent(path, &error);
        QVERIFY2(content_, qPrintable(error));
        QCOMPARE(content_->lengthMs(), double(kFileMs));
    }

    void measuresWhatOfTheFileWasHeard_data() {
        QTest::addColumn<double>("cutFromMs");   // where the file stops being heard
        QTest::addColumn<double>("cutMs");       // for how long
        QTest::addColumn<bool>("otherInstead");  // another file's sound there, or silence
        QTest::addColumn<double>("missingMs");
        QTest::addColumn<bool>("lastQuarterHeard");
        QTest::newRow("whole") << 0.0 << 0.0 << false << 0.0 << true;
        // The cut covers 1500 to 2000 ms, exactly the last quarter of the file, so none of that
        // quarter is left to match.
        QTest::newRow("tail cut, the next file in its place") << 1500.0 << 500.0 << true << 500.0
                                                              << false;
        // Only 40 of the last 500 ms are gone, so the quarter still counts as heard, yet 40 ms is
        // over the 30 ms limit and must be reported.
        QTest::newRow("the last 40 ms silent") << 1960.0 << 40.0 << false << 40.0 << true;
        QTest::newRow("a pause in the middle") << 800.0 << 200.0 << false << 200.0 << true;
        // The start is still expected at 300 ms, where the file's beginning would lie, not at 600
        // ms, where its sound sets in.
        QTest::newRow("the start missing") << 0.0 << 300.0 << true << 300.0 << true;
    }

    void measuresWhatOfTheFileWasHeard() {
        QFETCH(double, cutFromMs);
        QFETCH(double, cutMs);
        QFETCH(bool, otherInstead);
        QFETCH(double, missingMs);
        QFETCH(bool, lastQuarterHeard);
        Recording recording;
        recording.sampleRate = kRate;
        // 300 + 2000 + 500 ms leaves silence on both sides of the file.
        recording.samples.assign(at(kPlacedAtMs + kFileMs + 500), 0.0f);
        for (size_t i = 0; i < file_.size(); ++i) {
            // The range is half open and counted from the file's start, so a cutMs of 0 cuts
            // nothing.
            const bool cut = i >= at(cutFromMs) && i < at(cutFromMs + cutMs);
            const float instead = otherInstead ? other_[i] : 0.0f;
            recording.samples[at(kPlacedAtMs) + i] = cut ? instead : file_[i];
        }
        const HeardContent heard = findContent(contentOf(recording), *content_, 0);
        QVERIFY(heard.found);
        QVERIFY2(std::abs(heard.startMs - kPlacedAtMs) < 1, qPrintable(heard.describe(QStringLiteral("file"))));
        QVERIFY2(std::abs(heard.missingMs() - missingMs) <= 20, qPrintable(heard.describe(QStringLiteral("file"))));
        QCOMPARE(heard.lastQuarterMatch >= 0.8, lastQuarterHeard);
        // Of the rows, only the whole file may come out without problems.
        QCOMPARE(heard.problems(QStringLiteral("file"), 30).isEmpty(), missingMs <= 30 && lastQuarterHeard);
    }

    // Another file's sound, or none, is not the file.
    void findsNoFileThatWasNotPlayed() {
        Recording recording;
        recording.sampleRate = kRate;
        recording.samples.assign(at(kFileMs + 500), 0.0f);
        // The copy ends at 2200 of 2500 ms; std::copy does not grow the recording, so it must be
        // long enough beforehand.
        std::copy(other_.begin(), other_.end(), recording.samples.begin() + long(at(200)));
        const HeardContent heard = findContent(contentOf(recording), *content_, 0);
        // Checks problems() rather than found, so a chance weak match passes as long as it is
        // reported.
        QVERIFY2(!heard.problems(QStringLiteral("file"), 30).isEmpty(),
                 qPrintable(heard.describe(QStringLiteral("file"))));
    }
};

QTEST_GUILESS_MAIN(HeardContentTest)
#include "test_heard_content.moc"
