// Every encoding the program reads, heard through the real device and a private PulseAudio
// server (tools/private-pulse.sh): the sink's monitor is recorded and compared with each file's
// own decoded content, the whole file and its last quarter alone. Each encoding plays first, in
// the middle and last of a list, in mono and stereo, at 22.05, 44.1 and 48 kHz; a row is a list,
// run on a server of its own beside the others.

#include "audio/heard_content.h"
#include "audio/tone_tools.h"
#include "audio/wave_audio_device.h"

#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

#include <array>
#include <chrono>
#include <thread>

using namespace tw;
using namespace std::chrono_literals;

namespace {

struct Encoding {
    const char* name;
    int format;
    const char* suffix;
    // Codecs that know only some rates or one channel play at those.
    int onlyRate = 0;
    bool onlyMono = false;
};

// 8-bit, 16-, 24- and 32-bit PCM, float, double, u-law, A-law, IMA and Microsoft ADPCM, GSM
// (which libsndfile writes in mono only), FLAC, Ogg Vorbis, Opus (48 kHz, its own rate) and MP3.
const std::array<Encoding, 15> kEncodings{{
    {"pcm8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "wav"},
    {"pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "wav"},
    {"pcm24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, "wav"},
    {"pcm32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, "wav"},
    {"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "wav"},
    {"double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "wav"},
    {"ulaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, "wav"},
    {"alaw", SF_FORMAT_WAV | SF_FORMAT_ALAW, "wav"},
    {"ima-adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, "wav"},
    {"ms-adpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, "wav"},
    {"gsm", SF_FORMAT_WAV | SF_FORMAT_GSM610, "wav", 0, true},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "flac"},
    {"vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "ogg"},
    {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, "opus", 48000},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "mp3"},
}};

struct Shape {
    int rate;
    int channels;
};
// The first file of a list is long and in stereo at a high rate: the server has asked for its
// data many times over, in large requests, which is where a request answered short is heard.
// The others are short, in the other shapes.
const std::array<Shape, 2> kFirstShapes{{{48000, 2}, {44100, 2}}};
const std::array<Shape, 4> kShapes{{{22050, 1}, {22050, 2}, {44100, 1}, {48000, 1}}};
const std::array<int, 3> kLengthsMs{1800, 400, 600};

// A file heard in a list may miss no more than this of its length.
constexpr double kMostMissingMs = 40;

}  // namespace

Q_DECLARE_METATYPE(QList<tw::tone::NoiseFile>)

class EveryEncodingHeardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("TELLWICK_MONITOR"),
                 "run this test through tools/private-pulse.sh");
    }

    void everyFileIsHeardWhole_data() {
        QTest::addColumn<QList<tone::NoiseFile>>("files");
        const size_t count = kEncodings.size();
        // Row r plays encodings r, r + 5 and r + 10: over the table each one is first, in the
        // middle and last once, each time in another shape.
        for (size_t row = 0; row < count; ++row) {
            QList<tone::NoiseFile> files;
            QStringList tag;
            for (size_t place = 0; place < 3; ++place) {
                const Encoding& e = kEncodings[(row + place * 5) % count];
                const Shape shape = place == 0 ? kFirstShapes[row % kFirstShapes.size()]
                                               : kShapes[(row + place) % kShapes.size()];
                const int rate = e.onlyRate != 0 ? e.onlyRate : shape.rate;
                const int channels = e.onlyMono ? 1 : shape.channels;
                const QString name = QStringLiteral("%1-%2k-%3")
                                         .arg(QLatin1String(e.name))
                                         .arg(rate / 1000.0)
                                         .arg(channels == 1 ? QStringLiteral("mono")
                                                            : QStringLiteral("stereo"));
                files.append({name + QLatin1Char('.') + QLatin1String(e.suffix), e.format, rate,
                              channels, kLengthsMs[place]});
                tag << name;
            }
            QTest::newRow(qPrintable(tag.join(QLatin1Char(' ')))) << files;
        }
    }

    // Played as a play pass plays them: Close, FileName, Open, Play, and on to the next once
    // the length has passed on the wall clock.
    void everyFileIsHeardWhole() {
        QFETCH(QList<tone::NoiseFile>, files);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString writeError;
        const std::optional<tone::WrittenNoise> written =
            tone::writeNoiseFiles(QDir(dir.path()), files, &writeError);
        QVERIFY2(written, qPrintable(writeError));
        const QStringList& paths = written->paths;

        tone::MonitorRecorder recorder;
        QString error;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        {
            WaveAudioDevice device;
            for (const QString& path : paths) {
                device.close();
                device.setFileName(path);
                device.open();
            }
            for (const QString& path : paths) {
                device.close();
                device.setFileName(path);
                device.open();
                device.play();
                std::this_thread::sleep_for(std::chrono::milliseconds(device.length()));
                QCOMPARE(device.fault(), SoundFault::None);
            }
            // The last file plays out of the server's buffers.
            QTRY_VERIFY_WITH_TIMEOUT(!device.sounding(), 3000);
        }
        const tone::Content heard = tone::contentOf(recorder.stop());

        const auto [problems, described] =
            tone::findInOrder(heard, files, *written, kMostMissingMs);
        qInfo("%s", qPrintable(described.join(QLatin1Char('\n'))));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(EveryEncodingHeardTest)
#include "test_every_encoding_heard.moc"
