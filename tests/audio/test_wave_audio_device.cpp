// The real sound device on real files, with no sound server to reach: lengths must come from
// the files alone, bad files must open as length 0, and nothing may hang or crash.

#include "audio/audio_file.h"
#include "audio/stderr_capture.h"
#include "audio/tone_tools.h"
#include "audio/wave_audio_device.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace tw;
using tw::test::StderrCapture;

class WaveAudioDeviceTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Open as Part of the play pass does it, returning the length the device then reports.
    static qint32 openAndMeasure(WaveAudioDevice& device, const QString& file) {
        device.close();
        device.setFileName(file);
        device.open();
        return device.length();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Nothing here may sound, on a desktop either: point libpulse at a server that is not
        // there, and keep the user's client settings out.
        qputenv("PULSE_SERVER", QFile::encodeName(u"unix:"_s + path(u"no-server/native"_s)));
        qputenv("PULSE_CLIENTCONFIG", "/dev/null");
        qputenv("PULSE_COOKIE", QFile::encodeName(path(u"cookie"_s)));
    }

    void lengthOfEveryFormat_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("lengthMs");
        QTest::addColumn<int>("paddingMs");  // block codecs fill up their last block

        const int wav = SF_FORMAT_WAV;
        QTest::newRow("wav pcm u8") << (wav | SF_FORMAT_PCM_U8) << 8000 << 1 << 1234 << 0;
        QTest::newRow("wav pcm 16") << (wav | SF_FORMAT_PCM_16) << 44100 << 2 << 1000 << 0;
        QTest::newRow("wav pcm 24") << (wav | SF_FORMAT_PCM_24) << 48000 << 1 << 777 << 0;
        QTest::newRow("wav pcm 32") << (wav | SF_FORMAT_PCM_32) << 96000 << 2 << 501 << 0;
        QTest::newRow("wav float") << (wav | SF_FORMAT_FLOAT) << 44100 << 2 << 2500 << 0;
        QTest::newRow("wav double") << (wav | SF_FORMAT_DOUBLE) << 22050 << 1 << 333 << 0;
        QTest::newRow("wav u-law") << (wav | SF_FORMAT_ULAW) << 8000 << 1 << 1500 << 0;
        QTest::newRow("wav a-law") << (wav | SF_FORMAT_ALAW) << 8000 << 1 << 1501 << 0;
        QTest::newRow("wav ima adpcm") << (wav | SF_FORMAT_IMA_ADPCM) << 22050 << 1 << 1000 << 47;
        QTest::newRow("wav ms adpcm") << (wav | SF_FORMAT_MS_ADPCM) << 22050 << 2 << 1000 << 47;
        QTest::newRow("wav gsm 6.10") << (wav | SF_FORMAT_GSM610) << 8000 << 1 << 1000 << 40;
        QTest::newRow("wavex pcm 16")
            << (SF_FORMAT_WAVEX | SF_FORMAT_PCM_16) << 48000 << 2 << 640 << 0;
        QTest::newRow("rf64 pcm 16")
            << (SF_FORMAT_RF64 | SF_FORMAT_PCM_16) << 44100 << 1 << 720 << 0;
        QTest::newRow("aiff pcm 16")
            << (SF_FORMAT_AIFF | SF_FORMAT_PCM_16) << 44100 << 2 << 1200 << 0;
        QTest::newRow("aiff float") << (SF_FORMAT_AIFF | SF_FORMAT_FLOAT) << 48000 << 1 << 860 << 0;
        QTest::newRow("au pcm 16") << (SF_FORMAT_AU | SF_FORMAT_PCM_16) << 16000 << 1 << 410 << 0;
        QTest::newRow("caf pcm 16") << (SF_FORMAT_CAF | SF_FORMAT_PCM_16) << 44100 << 2 << 590 << 0;
        QTest::newRow("flac 16") << (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) << 44100 << 2 << 900 << 0;
        QTest::newRow("flac 24") << (SF_FORMAT_FLAC | SF_FORMAT_PCM_24) << 96000 << 1 << 1300 << 0;
        QTest::newRow("ogg vorbis")
            << (SF_FORMAT_OGG | SF_FORMAT_VORBIS) << 44100 << 2 << 1600 << 0;
        QTest::newRow("ogg opus") << (SF_FORMAT_OGG | SF_FORMAT_OPUS) << 48000 << 1 << 1000 << 0;
        QTest::newRow("mp3") << (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) << 44100 << 2 << 2000
                             << 0;
    }

    // The length is there right after Open, from the header, whatever the encoding; playing
    // without a server is silent and leaves the length alone.
    void lengthOfEveryFormat() {
        QFETCH(int, format);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, lengthMs);
        QFETCH(int, paddingMs);
        const QString file =
            path(QStringLiteral("tone-%1").arg(QLatin1StringView(QTest::currentDataTag())));
        QString error;
        QVERIFY2(tone::writeToneFile(file, format, rate, channels,
                                     {tone::kFrequencies[0], lengthMs}, &error),
                 qPrintable(error));

        WaveAudioDevice device;
        const qint32 length = openAndMeasure(device, file);
        QVERIFY2(
            length >= lengthMs && length <= lengthMs + paddingMs,
            qPrintable(QStringLiteral("length %1 ms, written %2 ms").arg(length).arg(lengthMs)));
        device.play();
        QCOMPARE(device.length(), length);
        device.close();
        QCOMPARE(device.length(), 0);
    }

    void badFileOpensAsLengthZero_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");  // not written when null
        QTest::addColumn<QString>("reason");

        QTest::newRow("missing") << "missing.wav" << QByteArray() << "cannot be opened";
        QTest::newRow("zero bytes") << "empty.wav" << QByteArray("") << "empty";
        QTest::newRow("text named .wav")
            << "notes.wav" << QByteArray("This is not a sound file.\nJust text.\n")
            << "not a sound file";
        QTest::newRow("wav header cut short")
            << "short.wav" << QByteArray("RIFF\x24\x08\x00\x00WAVEfmt ", 16) << "not a sound file";
        QTest::newRow("wav with no samples") << "silent.wav" << QByteArray() << "holds no sound";
        QTest::newRow("pipe named .wav") << "pipe.wav" << QByteArray() << "not a regular file";
        QTest::newRow("folder") << "a-folder.wav" << QByteArray() << "not a regular file";
        QTest::newRow("no name") << "" << QByteArray() << "no file";
    }

    // Every bad file opens as length 0, says why on standard error naming the file, and Play
    // and Close after it are harmless.
    void badFileOpensAsLengthZero() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString file = name.isEmpty() ? QString() : path(name);
        if (!content.isNull()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        if (QTest::currentDataTag() == QByteArray("folder")) QVERIFY(QDir().mkpath(file));
        // Opening a pipe for reading would wait for a writer for ever.
        if (QTest::currentDataTag() == QByteArray("pipe named .wav")) {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        }
        if (QTest::currentDataTag() == QByteArray("wav with no samples")) {
            QVERIFY(tone::writeToneFile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                                        {tone::kFrequencies[0], 0}));
        }

        WaveAudioDevice device;
        // A good file first, so that a bad one must also clear the length it left.
        QVERIFY(tone::writeToneFile(path(u"good.wav"_s), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                                    {tone::kFrequencies[0], 300}));
        QCOMPARE(openAndMeasure(device, path(u"good.wav"_s)), 300);

        StderrCapture errors;
        QCOMPARE(openAndMeasure(device, file), 0);
        device.play();
        // The file is to blame, whatever the output would have done.
        QCOMPARE(device.fault(), SoundFault::File);
        device.close();
        QCOMPARE(device.fault(), SoundFault::None);
        const QString said = errors.finish();
        const QStringList lines = said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1, qPrintable(said));
        QVERIFY2(lines[0].contains(reason), qPrintable(said));
        if (!name.isEmpty()) QVERIFY2(lines[0].contains(file), qPrintable(said));
    }

    void soundFileOpenRefusesAllButARegularFileAtOnce_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a pipe with no writer") << path(u"fifo.wav"_s) << u"not a regular file"_s;
        QTest::newRow("a device that never ends") << u"/dev/zero"_s << u"not a regular file"_s;
        QTest::newRow("a folder") << path(u"folder.wav"_s) << u"not a regular file"_s;
    }

    // The opener of sound files itself, with no look at the path before it: a pipe or a device
    // swapped in for a sound file is refused the moment it is opened, instead of holding the
    // window until a writer comes, or reading for ever.
    void soundFileOpenRefusesAllButARegularFileAtOnce() {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        if (QTest::currentDataTag() == QByteArray("a pipe with no writer")) {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        }
        if (QTest::currentDataTag() == QByteArray("a folder")) QVERIFY(QDir().mkpath(file));
        StderrCapture errors;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!audio::AudioFile::open(file));
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        const QString said = errors.finish();
        QVERIFY2(said.contains(file) && said.contains(reason) &&
                     said.contains(QStringLiteral("通常のファイルではありません")),
                 qPrintable(said));
    }

    // Close with nothing open, Play with nothing open, and a second Close are all harmless
    // and say nothing.
    void commandsWithNothingOpenAreHarmless() {
        WaveAudioDevice device;
        StderrCapture errors;
        device.close();
        device.play();
        device.close();
        QCOMPARE(device.length(), 0);
        device.setFileName(QString());
        QCOMPARE(device.length(), 0);
        QCOMPARE(errors.finish(), QString());
    }

    // With no server, Open still gives the length and says once that there is no output;
    // Play and Close return and the device goes on working for the next file.
    void noServerPlaysSilently() {
        QVERIFY(tone::writeToneFile(path(u"a.wav"_s), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2,
                                    {tone::kFrequencies[0], 400}));
        QVERIFY(tone::writeToneFile(path(u"b.flac"_s), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1,
                                    {tone::kFrequencies[1], 250}));
        WaveAudioDevice device;
        StderrCapture errors;
        QCOMPARE(openAndMeasure(device, path(u"a.wav"_s)), 400);
        device.play();
        QCOMPARE(device.fault(), SoundFault::Output);
        QCOMPARE(openAndMeasure(device, path(u"b.flac"_s)), 250);
        device.play();
        QCOMPARE(device.fault(), SoundFault::Output);
        device.play();  // again, from the start
        device.close();
        const QString said = errors.finish();
        const QStringList lines = said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 2, qPrintable(said));
        for (const QString& line : lines) {
            QVERIFY2(line.startsWith(QStringLiteral("tellwick: sound output: ")), qPrintable(said));
            QVERIFY2(line.contains(QStringLiteral("sound server")), qPrintable(said));
        }
    }

    // Open without a Close before it drops the first file, and the device holds the second.
    void openReplacesTheOpenFile() {
        QVERIFY(tone::writeToneFile(path(u"long.wav"_s), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                                    {tone::kFrequencies[0], 900}));
        QVERIFY(tone::writeToneFile(path(u"short.wav"_s), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                                    {tone::kFrequencies[0], 120}));
        WaveAudioDevice device;
        device.setFileName(path(u"long.wav"_s));
        device.open();
        device.play();
        device.setFileName(path(u"short.wav"_s));
        QCOMPARE(device.length(), 900);  // choosing a file does not open it
        device.open();
        QCOMPARE(device.length(), 120);
    }
};

QTEST_GUILESS_MAIN(WaveAudioDeviceTest)
#include "test_wave_audio_device.moc"
