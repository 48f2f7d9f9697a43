// The listening tools must measure what they claim, or the playback tests built on them pass
// over cut tails and pauses. Recordings are made up here with known tones at known places.

#include "audio/tone_tools.h"

#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

using namespace tw::tone;

namespace {

// One tone to mix into a made-up recording. The table rows fill it by position, so the field order
// matters: {1, 708, 400} is tone 1 from 708 ms to 1108 ms.
struct Placed {
    int tone;  // index into kFrequencies, or -1 for a 5 kHz tone that is none of them
    double startMs;
    double lengthMs;
};

// 48 samples to the millisecond, so placements in whole milliseconds fall exactly on a sample.
constexpr int kRate = 48000;

// Starts from silence and adds each tone at half of full scale. Tones may overlap, but a start
// must not be negative and an index must lie within kFrequencies.
Recording makeRecording(const QList<Placed>& placed, double totalMs) {
    Recording r;
    r.sampleRate = kRate;
    r.samples.assign(size_t(totalMs * kRate / 1000), 0.0f);
    for (const Placed& p : placed) {
        const double f = p.tone >= 0 ? kFrequencies[p.tone] : 5000.0;
        const auto first = size_t(std::llround(p.startMs * kRate / 1000));
        const auto count = size_t(std::llround(p.lengthMs * kRate / 1000));
        // The second condition cuts a tone off at the end of the recording instead of writing past
        // the buffer.
        for (size_t i = 0; i < count && first + i < r.samples.size(); ++i) {
            // Added, not assigned, so that overlapping tones sound together; two at 0.5 still stay
            // within full scale. The phase counts from the tone's own start, so each one begins at
            // 0.
            r.samples[first + i] +=
                float(0.5 * std::sin(2 * std::numbers::pi * f * double(i) / kRate));
        }
    }
    return r;
}

// Keeps the array's order, so an index names the same tone here, in Placed and in the expected
// tones.
std::vector<double> frequencies() {
    return {std::begin(kFrequencies), std::end(kFrequencies)};
}

}  // namespace

Q_DECLARE_METATYPE(QList<Placed>)

class ToneToolsTest : public QObject {
    Q_OBJECT

private slots:
    // Tones, lengths and missing run in parallel, one entry per expected tone. Gaps holds the
    // pause after each tone in turn and may be left empty, which leaves the pauses unchecked.
    void measuresTailsAndGaps_data() {
        QTest::addColumn<QList<Placed>>("placed");
        QTest::addColumn<QList<int>>("tones");  // expected, in order
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<QList<double>>("missing");
        QTest::addColumn<QList<double>>("gaps");
        QTest::addColumn<QStringList>("problems");  // words each problem line must hold

        // Tone 0 ends at 100 + 600 = 700 and the next starts at 708: a pause of 8 ms, within the
        // 10 ms allowed.
        QTest::newRow("apart") << QList<Placed>{{0, 100, 600}, {1, 708, 400}} << QList<int>{0, 1}
                               << QList<int>{600, 400} << QList<double>{0, 0} << QList<double>{8}
                               << QStringList{};
        QTest::newRow("touching") << QList<Placed>{{0, 100, 600}, {1, 700, 400}} << QList<int>{0, 1}
                                  << QList<int>{600, 400} << QList<double>{0, 0} << QList<double>{0}
                                  << QStringList{};
        QTest::newRow("a millisecond apart")
            << QList<Placed>{{0, 100, 600}, {1, 701, 400}, {2, 1102, 300}} << QList<int>{0, 1, 2}
            << QList<int>{600, 400, 300} << QList<double>{0, 0, 0} << QList<double>{1, 1}
            << QStringList{};
        // Ends at 690 where 700 is expected, so 10 ms are missing and the same 10 ms are a pause.
        QTest::newRow("tail cut") << QList<Placed>{{0, 100, 590}, {1, 700, 400}} << QList<int>{0, 1}
                                  << QList<int>{600, 400} << QList<double>{10, 0}
                                  << QList<double>{10} << QStringList{u"10.0 ms missing"_s};
        QTest::newRow("long pause")
            << QList<Placed>{{2, 50, 300}, {3, 400, 300}} << QList<int>{2, 3}
            << QList<int>{300, 300} << QList<double>{0, 0} << QList<double>{50}
            << QStringList{u"50.0 ms of silence"_s};
        // Silent from 300 to 305, yet nothing is missing: the length runs from the first start to
        // the last end, 100 to 700. The break must show up as pieces instead.
        QTest::newRow("dropout inside a tone")
            << QList<Placed>{{0, 100, 200}, {0, 305, 395}} << QList<int>{0} << QList<int>{600}
            << QList<double>{0} << QList<double>{} << QStringList{u"2 pieces"_s};
        // A burst of another tone, 0.7 ms or 34 samples, must neither split the tone around it nor
        // be reported.
        QTest::newRow("glitch inside a tone")
            << QList<Placed>{{3, 100, 400}, {4, 300, 0.7}} << QList<int>{3} << QList<int>{400}
            << QList<double>{0} << QList<double>{} << QStringList{};
        // A missing value equal to the whole length, here 400, marks a tone that must not be found
        // at all.
        QTest::newRow("tone missing")
            << QList<Placed>{{0, 100, 600}, {2, 700, 300}} << QList<int>{0, 1, 2}
            << QList<int>{600, 400, 300} << QList<double>{0, 400, 0} << QList<double>{}
            << QStringList{u"not heard"_s};
        // The pause runs from 400 to 456, across the stray tone, so the same stretch must give
        // both a silence and a stray problem.
        QTest::newRow("stray sound")
            << QList<Placed>{{0, 100, 300}, {-1, 403, 50}, {1, 456, 300}} << QList<int>{0, 1}
            << QList<int>{300, 300} << QList<double>{0, 0} << QList<double>{56}
            << QStringList{u"56.0 ms of silence"_s, u"stray"_s};
    }

    // Lengths and pauses come out to a tenth of a millisecond, and every fault is named.
    void measuresTailsAndGaps() {
        QFETCH(QList<Placed>, placed);
        QFETCH(QList<int>, tones);
        QFETCH(QList<int>, lengths);
        QFETCH(QList<double>, missing);
        QFETCH(QList<double>, gaps);
        QFETCH(QStringList, problems);

        const Recording r = makeRecording(placed, 1600);
        std::vector<ExpectedTone> expected;
        expected.reserve(tones.size());
        for (int i = 0; i < tones.size(); ++i) expected.push_back({tones[i], lengths[i]});
        const SequenceResult result = matchSequence(findToneSegments(r, frequencies()), expected);
        // Comes before the loops below, which index the result by the expected tones' positions.
        QCOMPARE(result.tones.size(), expected.size());
        for (size_t i = 0; i < result.tones.size(); ++i) {
            const HeardTone& t = result.tones[i];
            const double want = missing[int(i)];
            if (want >= lengths[int(i)]) {
                QVERIFY2(!t.found, qPrintable(result.describe()));
                continue;
            }
            QVERIFY2(t.found, qPrintable(result.describe()));
            // 0.1 ms is just under five samples at 48 kHz.
            QVERIFY2(std::abs(t.missingMs - want) <= 0.1, qPrintable(result.describe()));
        }
        for (int i = 0; i < gaps.size(); ++i) {
            QVERIFY2(std::abs(result.tones[size_t(i)].gapAfterMs - gaps[i]) <= 0.1,
                     qPrintable(result.describe()));
        }
        // Allows 2 ms missing from a tone and 10 ms of pause between tones.
        const QStringList found = result.problems(2, 10);
        // Also fails a sound recording that draws a complaint; the loop below only looks for the
        // expected words and lets further lines pass.
        QVERIFY2(found.isEmpty() == problems.isEmpty(), qPrintable(found.join(u'\n')));
        for (const QString& words : problems) {
            QVERIFY2(found.join(u'\n').contains(words), qPrintable(found.join(u'\n')));
        }
    }

    // Two tones that overlap are both heard, in order, without a pause between them; the
    // overlap counts against the later one.
    void overlappingTonesAreBothHeard() {
        // Tone 0 ends at 700 and tone 1 starts at 690, so they share 10 ms.
        const Recording r = makeRecording({{0, 100, 600}, {1, 690, 400}}, 1300);
        const SequenceResult result =
            matchSequence(findToneSegments(r, frequencies()), {{0, 600}, {1, 400}});
        // 10.5 leaves room for the 10 ms charged to the later tone, while 0.1 permits practically
        // no pause.
        QVERIFY2(result.problems(10.5, 0.1).isEmpty(), qPrintable(result.describe()));
        QVERIFY2(std::abs(result.tones[0].startMs - 100) <= 0.1, qPrintable(result.describe()));
        QVERIFY2(std::abs(result.tones[1].endMs - 1090) <= 0.1, qPrintable(result.describe()));
    }

    // A written tone file has the frames of its length, a sine of the asked amplitude that
    // starts at phase 0.
    void writesExactToneFiles() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"t.wav"_s);
        QVERIFY(writeToneFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2,
                              {kFrequencies[0], 1234, 0.25}));
        // libsndfile wants the format field zero when it opens a file for reading.
        SF_INFO info{};
        SNDFILE* sf = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        QVERIFY(sf != nullptr);
        // 1234 ms at 44.1 frames each is 54419.4, rounded to 54419 frames.
        QCOMPARE(info.frames, sf_count_t(std::llround(1234 * 44.1)));
        QCOMPARE(info.channels, 2);
        // Samples are interleaved, two to a frame: indexes 2 and 3 are the two channels of the
        // second frame.
        std::vector<float> frames(size_t(info.frames * 2));
        QCOMPARE(sf_readf_float(sf, frames.data(), info.frames), info.frames);
        sf_close(sf);
        QCOMPARE(frames[0], 0.0f);
        float peak = 0;
        for (float v : frames) peak = std::max(peak, std::fabs(v));
        // The tolerance is there because a sample need not fall exactly on the crest of the sine.
        QVERIFY(std::abs(peak - 0.25f) < 0.001f);
        QCOMPARE(frames[2], frames[3]);  // both channels alike
        QVERIFY(frames[2] > 0);          // rising from 0
        QString error;
        // A folder that does not exist must make the call return false and name the file in the
        // error.
        QVERIFY(!writeToneFile(dir.filePath(u"no/such/folder/t.wav"_s),
                               SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, {kFrequencies[0], 10},
                               &error));
        QVERIFY(error.contains(u"t.wav"_s));
    }
};

// Runs without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(ToneToolsTest)
#include "test_tone_tools.moc"
