// A message delivered from end to end through the real windows, the real clock, the real
// timer and the real sound device, into a private PulseAudio server whose null sink's monitor
// is recorded (run through tools/private-pulse.sh): both tones must reach the output whole.

#include "app/program.h"
#include "audio/heard_content.h"
#include "audio/server_streams.h"
#include "audio/tone_tools.h"
#include "audio/wave_audio_device.h"
#include "core/message.h"
#include "core/schedule.h"
#include "mainwindow/main_window.h"
#include "platform/application_pump.h"
#include "platform/system_clock.h"
#include "settings/settei.h"
#include "support/real_sound_program.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <sndfile.h>
#include <sys/types.h>

#include <csignal>

using namespace tw;
using namespace tw::test;

Q_DECLARE_METATYPE(QList<tw::tone::NoiseFile>)

namespace {

// Stops the test's sound server, as a debugger, a hung machine or a SIGSTOP would, until it is
// let go on; it always goes on in the end.
class ServerStop {
public:
    ServerStop() : pid_(qEnvironmentVariableIntValue("TELLWICK_PULSE_PID")) {}
    ~ServerStop() { goOn(); }
    ServerStop(const ServerStop&) = delete;
    ServerStop& operator=(const ServerStop&) = delete;
    bool possible() const { return pid_ > 0; }
    void stop() {
        ::kill(pid_, SIGSTOP);
        stopped_ = true;
    }
    void goOn() {
        if (stopped_) ::kill(pid_, SIGCONT);
        stopped_ = false;
    }

private:
    pid_t pid_;
    bool stopped_ = false;
};

}  // namespace

// A file heard in a run may miss no more than this of its length.
constexpr double kMostMissingMs = 40;

class DeliveryEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void scheduledRunSoundsEveryFileWhole_data() {
        QTest::addColumn<QList<tone::NoiseFile>>("files");
        const int floatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        const int vorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        QTest::newRow("a float file alone")
            << QList<tone::NoiseFile>{{QStringLiteral("浮動.wav"), floatWav, 48000, 2, 2000}};
        QTest::newRow("vorbis, 16-bit and float in a list")
            << QList<tone::NoiseFile>{{QStringLiteral("はじめ.ogg"), vorbis, 48000, 2, 1800},
                                {QStringLiteral("なか.wav"), wav16, 44100, 1, 600},
                                {QStringLiteral("おわり.wav"), floatWav, 48000, 2, 1800}};
        QTest::newRow("vorbis between and after")
            << QList<tone::NoiseFile>{{QStringLiteral("一.wav"), wav16, 48000, 2, 500},
                                {QStringLiteral("二.ogg"), vorbis, 48000, 2, 1800},
                                {QStringLiteral("三.ogg"), vorbis, 44100, 2, 1800}};
    }

    // What the sink sounded, compared with each file's own decoded content: every file is
    // heard whole, its last quarter too, and the next one starts only after it.
    void scheduledRunSoundsEveryFileWhole() {
        QFETCH(QList<tone::NoiseFile>, files);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString writeError;
        const std::optional<tone::WrittenNoise> written =
            tone::writeNoiseFiles(QDir(dir.path()), files, &writeError);
        QVERIFY2(written, qPrintable(writeError));
        const QStringList& paths = written->paths;

        RealSoundProgram real;
        Program& program = real.program;
        program.main().show();
        program.main().ui.m2m[0]->trigger();
        Settei& settei = program.settei();
        for (const QString& path : paths) real.dialogs.fileAnswers.emplace_back(path);
        for (int i = 0; i < paths.size(); ++i) settei.ui.Tuika->click();
        QCOMPARE(settei.ui.SList->count(), paths.size());

        tone::MonitorRecorder recorder;
        QString error;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        program.playback().scheduled();
        QCOMPARE(program.main().ui.Info->text(), QStringLiteral("再生を完了しました。"));
        // The last file plays out of the server's buffers and its stream goes.
        QTRY_VERIFY_WITH_TIMEOUT(ourSoundingStreams().isEmpty(), 3000);
        const tone::Content heard = tone::contentOf(recorder.stop());

        const auto [problems, described] =
            tone::findInOrder(heard, files, *written, kMostMissingMs);
        qInfo("%s", qPrintable(described.join(QLatin1Char('\n'))));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n')) +
                                                QLatin1Char('\n') +
                                                described.join(QLatin1Char('\n'))));
    }

    void frozenServerIsNoMessagePlayed_data() {
        QTest::addColumn<QList<int>>("lengthsMs");
        QTest::addColumn<int>("stopAtMs");  // from the run's start
        QTest::newRow("one short file, 0.2 s in") << QList<int>{1500} << 200;
        QTest::newRow("two files, in the first") << QList<int>{1000, 1000} << 500;
        QTest::newRow("in the last second of the list") << QList<int>{600, 2500} << 2300;
    }

    // A server that stands still keeps the message from being heard however short its files
    // are or late the stall comes: the run reports that no sound could be played, and does not
    // pass the silence off as a message played.
    void frozenServerIsNoMessagePlayed() {
        QFETCH(QList<int>, lengthsMs);
        QFETCH(int, stopAtMs);
        ServerStop server;
        QVERIFY2(server.possible(), "run this test through tools/private-pulse.sh");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RealSoundProgram real;
        for (int i = 0; i < lengthsMs.size(); ++i) {
            const QString path = dir.filePath(QStringLiteral("%1.wav").arg(i));
            QString error;
            QVERIFY2(tone::writeToneFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1,
                                         {tone::kFrequencies[i], lengthsMs[i]}, &error),
                     qPrintable(error));
            real.dialogs.fileAnswers.emplace_back(path);
        }
        Program& program = real.program;
        program.main().show();
        program.main().ui.m2m[0]->trigger();
        Settei& settei = program.settei();
        for (int i = 0; i < lengthsMs.size(); ++i) settei.ui.Tuika->click();
        QCOMPARE(settei.ui.SList->count(), lengthsMs.size());

        QTimer::singleShot(stopAtMs, &program.main(), [&] { server.stop(); });
        program.playback().scheduled();
        server.goOn();
        QCOMPARE(program.main().ui.Info->text(), QStringLiteral("音声を出力できませんでした。"));
        QCOMPARE(real.dialogs.messages.size(), 1);
        QCOMPARE(real.dialogs.messages[0].style, MsgStyle::Stop);
    }

    // Painting the windows, as at 確定 and during a run, leaves no crowd of idle threads
    // behind: nothing the program does wants more than one at a time.
    void paintingLeavesNoIdleThreads() {
        const auto pooledThreads = [] {
            int count = 0;
            const QDir tasks(QStringLiteral("/proc/self/task"));
            for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile name(tasks.filePath(task + QStringLiteral("/comm")));
                if (name.open(QIODevice::ReadOnly) &&
                    name.readAll().trimmed() == QByteArrayLiteral("Thread (pooled)")) {
                    ++count;
                }
            }
            return count;
        };
        RealSoundProgram real;
        Program& program = real.program;
        program.main().show();
        program.main().ui.m2m[0]->trigger();
        Settei& settei = program.settei();
        QVERIFY(QTest::qWaitForWindowExposed(&settei));
        // Painted at once, its buttons' frames among it: the threads are started as it paints.
        settei.repaint();
        program.main().repaint();
        QCOMPARE_LE(pooledThreads(), 1);
    }

    void countdownDeliversBothTonesWhole() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString first = dir.filePath(QStringLiteral("はじめ.wav"));
        const QString second = dir.filePath(QStringLiteral("おわり.wav"));
        QString error;
        QVERIFY2(tone::writeToneFile(first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1,
                                     {tone::kFrequencies[0], 600}, &error),
                 qPrintable(error));
        QVERIFY2(tone::writeToneFile(second, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                     {tone::kFrequencies[1], 400}, &error),
                 qPrintable(error));

        RealSoundProgram real;
        FakeDialogs& dialogs = real.dialogs;
        Program& program = real.program;
        ProgramState& state = program.state();
        Schedule& schedule = program.schedule();
        Main& main = program.main();
        main.show();
        program.tick().start();

        // F4, two files added, a countdown of 2 s, 確定 answered No.
        main.ui.m2m[0]->trigger();
        Settei& settei = program.settei();
        QVERIFY(settei.isVisible());
        dialogs.fileAnswers = {first, second};
        settei.ui.Tuika->click();
        settei.ui.Tuika->click();
        QCOMPARE(settei.ui.SList->count(), 2);
        settei.ui.StK->click();
        settei.ui.Command14->click();
        settei.ui.Command14->click();

        tone::MonitorRecorder recorder;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        settei.ui.Command3->click();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].style, MsgStyle::YesNoInformation);
        QVERIFY(schedule.Armed());
        QCOMPARE(main.ui.PlayT->text(), QStringLiteral("0 時間0 分2 秒"));

        QTRY_COMPARE_WITH_TIMEOUT(main.ui.Info->text(), QStringLiteral("再生を完了しました。"),
                                  15000);
        QVERIFY(!schedule.Armed());
        QVERIFY(!state.Playing);
        QCOMPARE(main.ui.PlayT->text(), QStringLiteral("0 時間0 分0 秒"));
        QTest::qWait(400);  // the last file plays out of the output's buffers
        const tone::Recording heard = recorder.stop();

        const auto segments =
            tone::findToneSegments(heard, {tone::kFrequencies[0], tone::kFrequencies[1]});
        const tone::SequenceResult result = tone::matchSequence(segments, {{0, 600}, {1, 400}});
        // Faults that are heard, with margins a loaded machine keeps; the figures are the
        // benchmark's.
        const QStringList problems = result.problems(60, 100);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n')) +
                                                QLatin1Char('\n') + result.describe()));
    }
};

QTEST_MAIN(DeliveryEndToEndTest)
#include "test_delivery_end_to_end.moc"
