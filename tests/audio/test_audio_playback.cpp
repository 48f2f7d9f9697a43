// The real device playing into a real sound server: a private PulseAudio server whose only
// sink is a null sink (tools/private-pulse.sh), its monitor recorded and the recording checked
// for every tone, its tail and the pauses between tones.

#include "audio/server_streams.h"
#include "audio/stderr_capture.h"
#include "audio/tone_tools.h"
#include "audio/wave_audio_device.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <sndfile.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

using namespace Qt::StringLiterals;

using namespace tw;
using tw::test::ourSoundingStreams;
using tw::test::ourStreams;
using tw::test::sinkInputs;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct ToneFile {
    QString name;
    int format;
    int rate;
    int channels;
    int tone;  // index into tone::kFrequencies
    int lengthMs;
};

std::vector<double> allFrequencies() {
    return {std::begin(tone::kFrequencies), std::end(tone::kFrequencies)};
}

// Chooses, opens and plays a file, as a preview or a play pass does after its Close.
void startFile(WaveAudioDevice& device, const QString& path) {
    device.setFileName(path);
    device.open();
    device.play();
}

// Plays the files as a playback run does: Close, FileName, Open, Play, then waits by the wall
// clock until the reported length has passed, and goes on with the next file at once. Notes
// the fault that each file has at the end of its wait, as the run asks then.
void playPaced(WaveAudioDevice& device, const QStringList& files,
               QList<SoundFault>* faults = nullptr) {
    for (const QString& file : files) {
        device.close();
        startFile(device, file);
        const Clock::time_point entryStart = Clock::now();
        std::this_thread::sleep_until(entryStart + std::chrono::milliseconds(device.length()));
        if (faults != nullptr) faults->append(device.fault());
    }
}


// Has the server take something away from the device's process, as happens when a server
// restarts or a user ends the sounding stream in a mixer. Returns how many things it ended.
enum class Drop { Connection, Streams };
int dropOnServer(Drop what) {
    struct Job {
        pa_context* context;
        std::vector<uint32_t> clients;
        std::vector<uint32_t> streams;
        int listing = 0;
        int pending = 0;
    };
    pa_mainloop* loop = pa_mainloop_new();
    Job job{pa_context_new(pa_mainloop_get_api(loop), "test control"), {}, {}};
    pa_context_connect(job.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    const auto runUntil = [&](auto done) {
        const Clock::time_point limit = Clock::now() + 5s;
        while (!done() && Clock::now() < limit &&
               PA_CONTEXT_IS_GOOD(pa_context_get_state(job.context))) {
            pa_mainloop_iterate(loop, 0, nullptr);
            std::this_thread::sleep_for(1ms);
        }
    };
    const auto forget = [](pa_operation* o) {
        if (o != nullptr) pa_operation_unref(o);
    };
    runUntil([&] { return pa_context_get_state(job.context) == PA_CONTEXT_READY; });
    job.listing = 1;
    forget(pa_context_get_client_info_list(
        job.context,
        [](pa_context*, const pa_client_info* info, int eol, void* userdata) {
            auto* j = static_cast<Job*>(userdata);
            if (eol != 0) {
                j->listing = 0;
            } else if (info->name != nullptr && std::strcmp(info->name, "Tellwick") == 0) {
                j->clients.push_back(info->index);
            }
        },
        &job));
    runUntil([&] { return job.listing == 0; });
    if (what == Drop::Streams) {
        job.listing = 1;
        forget(pa_context_get_sink_input_info_list(
            job.context,
            [](pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
                auto* j = static_cast<Job*>(userdata);
                if (eol != 0) {
                    j->listing = 0;
                } else if (std::count(j->clients.begin(), j->clients.end(), info->client) > 0 &&
                           info->corked == 0) {
                    j->streams.push_back(info->index);
                }
            },
            &job));
        runUntil([&] { return job.listing == 0; });
    }
    const auto done = [](pa_context*, int, void* userdata) {
        --static_cast<Job*>(userdata)->pending;
    };
    for (uint32_t index : what == Drop::Streams ? job.streams : job.clients) {
        ++job.pending;
        forget(what == Drop::Streams ? pa_context_kill_sink_input(job.context, index, done, &job)
                                     : pa_context_kill_client(job.context, index, done, &job));
    }
    runUntil([&] { return job.pending == 0; });
    pa_context_disconnect(job.context);
    pa_context_unref(job.context);
    pa_mainloop_free(loop);
    return int(what == Drop::Streams ? job.streams.size() : job.clients.size());
}

// Stops the test's sound server for a while, as a debugger, a hung machine or a SIGSTOP would,
// and always lets it go on again.
class StoppedServer {
public:
    StoppedServer() : pid_(qEnvironmentVariableIntValue("TELLWICK_PULSE_PID")) {
        if (pid_ > 0) ::kill(pid_, SIGSTOP);
    }
    ~StoppedServer() { goOn(); }
    StoppedServer(const StoppedServer&) = delete;
    StoppedServer& operator=(const StoppedServer&) = delete;
    bool stopped() const { return pid_ > 0; }
    void goOn() {
        if (pid_ > 0) ::kill(pid_, SIGCONT);
        pid_ = 0;
    }

private:
    pid_t pid_;
};

}  // namespace

// How the device is used before its sound is over.
enum class Use { PlayPass, Preview, CloseInTheTail, OpensAlone };

Q_DECLARE_METATYPE(QList<ToneFile>)
Q_DECLARE_METATYPE(Use)

// Faults heard in a recording that the tests fail on: a tail cut, a pause or a start late
// enough to be heard as one. Well clear of what a loaded machine, or a sanitizer build, does to
// a healthy output; the precise figures are the benchmark's (bench/).
constexpr double kHeardMissingMs = 60;
constexpr double kHeardGapMs = 100;

class AudioPlaybackTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QStringList writeFiles(const QList<ToneFile>& files) {
        QStringList paths;
        for (const ToneFile& f : files) {
            const QString path = dir_.filePath(f.name);
            QString error;
            if (!tone::writeToneFile(path, f.format, f.rate, f.channels,
                                     {tone::kFrequencies[f.tone], f.lengthMs}, &error)) {
                qWarning("%s", qPrintable(error));
                return {};
            }
            paths << path;
        }
        return paths;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY2(qEnvironmentVariableIsSet("TELLWICK_MONITOR"),
                 "run this test through tools/private-pulse.sh");
    }

    void pacedPlaybackKeepsEveryTailAndGap_data() {
        QTest::addColumn<QList<ToneFile>>("files");
        const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        QTest::newRow("wav at the sink's rate")
            << QList<ToneFile>{{u"a.wav"_s, wav16, 48000, 1, 0, 600},
                               {u"b.wav"_s, wav16, 48000, 2, 1, 400},
                               {u"c.wav"_s, wav16, 48000, 1, 2, 500}};
        QTest::newRow("other rates and encodings")
            << QList<ToneFile>{{u"d.flac"_s, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 3, 500},
                               {u"e.wav"_s, SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, 0, 300},
                               {u"f.ogg"_s, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 2, 1, 400}};
        QTest::newRow("mp3, opus, 8-bit aiff") << QList<ToneFile>{
            {u"g.mp3"_s, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, 2, 500},
            {u"h.opus"_s, SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 1, 3, 400},
            {u"i.aiff"_s, SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 22050, 1, 4, 300}};
    }

    // Opened once each for their lengths, then played one after another by the wall clock:
    // nothing sounds before the first Play, every tone is heard whole, and each follows the
    // one before with hardly a pause.
    void pacedPlaybackKeepsEveryTailAndGap() {
        QFETCH(QList<ToneFile>, files);
        const QStringList paths = writeFiles(files);
        QVERIFY(!paths.isEmpty());

        tone::MonitorRecorder recorder;
        QString error;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        {
            WaveAudioDevice device;
            for (const QString& path : paths) {
                device.close();
                device.setFileName(path);
                device.open();
                QVERIFY(device.length() > 0);
            }
            std::this_thread::sleep_for(100ms);  // anything sounding now is a fault
            QList<SoundFault> faults;
            playPaced(device, paths, &faults);
            // Every file gives all the frames its header promised.
            QCOMPARE(faults, QList<SoundFault>(paths.size(), SoundFault::None));
            std::this_thread::sleep_for(300ms);  // the last file ends by itself
        }
        const tone::Recording heard = recorder.stop();

        std::vector<tone::ExpectedTone> expected;
        for (const ToneFile& f : files) expected.push_back({f.tone, f.lengthMs});
        const auto result =
            tone::matchSequence(tone::findToneSegments(heard, allFrequencies()), expected);
        qInfo("%s", qPrintable(result.describe()));
        const QStringList problems = result.problems(kHeardMissingMs, kHeardGapMs);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void closeShortlyBeforeTheEndLetsTheTailOut_data() {
        QTest::addColumn<int>("leftMs");
        QTest::newRow("150 ms left") << 150;
        QTest::newRow("240 ms left") << 240;
    }

    // A Close that comes while the last part of the file is still to be heard lets that part
    // out before the next file starts: the tail is what a Close after the length would cut.
    void closeShortlyBeforeTheEndLetsTheTailOut() {
        QFETCH(int, leftMs);
        const QStringList paths =
            writeFiles({{u"tail.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0, 600},
                        {u"next.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1, 300}});
        QVERIFY(!paths.isEmpty());
        tone::MonitorRecorder recorder;
        QString error;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        {
            WaveAudioDevice device;
            startFile(device, paths[0]);
            std::this_thread::sleep_for(std::chrono::milliseconds(600 - leftMs));
            playPaced(device, {paths[1]});
            std::this_thread::sleep_for(300ms);
        }
        const auto result = tone::matchSequence(
            tone::findToneSegments(recorder.stop(), allFrequencies()), {{0, 600}, {1, 300}});
        const QStringList problems = result.problems(kHeardMissingMs, kHeardGapMs);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n') + u'\n' + result.describe()));
    }

    // A Close long before the end, as at program exit, silences at once.
    void closeFarFromTheEndSilencesAtOnce() {
        const QStringList paths =
            writeFiles({{u"long.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 0, 3000}});
        QVERIFY(!paths.isEmpty());
        tone::MonitorRecorder recorder;
        QString error;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        Clock::time_point closedAt;
        {
            WaveAudioDevice device;
            startFile(device, paths[0]);
            std::this_thread::sleep_for(400ms);
            closedAt = Clock::now();
            device.close();
            std::this_thread::sleep_for(300ms);
        }
        const tone::Recording heard = recorder.stop();
        const auto segments = tone::findToneSegments(heard, allFrequencies());
        QCOMPARE(segments.size(), size_t(1));
        QCOMPARE(segments[0].tone, 0);
        // What was queued ahead is not let out: the sound ends with the Close.
        const double pastTheClose = segments[0].endMs - heard.msAt(closedAt);
        QVERIFY2(segments[0].lengthMs() > 300 && pastTheClose < kHeardGapMs,
                 qPrintable(QStringLiteral("%1 ms heard, %2 ms of it after the Close")
                                .arg(segments[0].lengthMs())
                                .arg(pastTheClose)));
    }

    // Opening files for their lengths makes no stream per file: at most one corked stream per
    // format waits for a Play. The stream that sounds tells mixers who plays what: the program,
    // its icon, a role and the file's name.
    void streamsAreMadeAtPlayAndNamed() {
        const QStringList paths =
            writeFiles({{u"one.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0, 300},
                        {u"伝言 二.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1, 1500}});
        QVERIFY(!paths.isEmpty());
        const auto sounding = [](const QStringList& inputs) {
            QStringList found;
            for (const QString& input : inputs) {
                if (!input.contains(QStringLiteral("Corked: yes"))) found << input;
            }
            return found;
        };
        tone::MonitorRecorder recorder;
        QString error;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        WaveAudioDevice device;
        for (int round = 0; round < 3; ++round) {
            for (const QString& path : paths) {
                device.close();
                device.setFileName(path);
                device.open();
            }
        }
        QCOMPARE(device.length(), 1500);
        std::this_thread::sleep_for(100ms);
        const QStringList prepared = sinkInputs();
        QVERIFY2(prepared.size() <= 2, qPrintable(prepared.join(u'\n')));
        QVERIFY2(sounding(prepared).isEmpty(), qPrintable(prepared.join(u'\n')));

        device.play();
        // The server takes the uncork and the disconnect in its own time, on a loaded machine
        // after the listing has started: a fault is a stream that stays so.
        QStringList playing;
        QTRY_COMPARE_WITH_TIMEOUT((playing = sounding(sinkInputs())).size(), 1, 2000);
        for (const char* line :
             {"application.name = \"Tellwick\"", "application.icon_name = \"tellwick\"",
              "media.role = \"music\"", "media.name = \"伝言 二.wav\""}) {
            QVERIFY2(playing[0].contains(QString::fromUtf8(line)), qPrintable(playing[0]));
        }
        device.close();
        QTRY_VERIFY_WITH_TIMEOUT(sounding(sinkInputs()).isEmpty(), 2000);
        const auto segments = tone::findToneSegments(recorder.stop(), allFrequencies());
        QVERIFY(!segments.empty());
        QCOMPARE(segments.front().tone, 1);  // nothing sounded before the Play
    }

    void aPlayPassMakesOneStreamPerFile_data() {
        QTest::addColumn<QList<ToneFile>>("files");
        QTest::addColumn<int>("mostAtOnce");
        const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        QTest::newRow("one file alone")
            << QList<ToneFile>{{u"alone.wav"_s, wav16, 48000, 2, 0, 1500}} << 1;
        QTest::newRow("two files of one format")
            << QList<ToneFile>{{u"one.wav"_s, wav16, 48000, 1, 0, 1200},
                               {u"two.wav"_s, wav16, 48000, 1, 1, 600}}
            << 2;
        QTest::newRow("two formats") << QList<ToneFile>{
            {u"first.wav"_s, wav16, 44100, 2, 0, 700},
            {u"second.ogg"_s, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 1, 1, 700}}
                                     << 2;
    }

    // Opened for their lengths, then played one after another: the server makes one stream
    // per file, the next one only while the file before it still sounds, and none for a file
    // that does not follow. Two streams at once never carry one file's name.
    void aPlayPassMakesOneStreamPerFile() {
        QFETCH(QList<ToneFile>, files);
        QFETCH(int, mostAtOnce);
        const QStringList paths = writeFiles(files);
        QVERIFY(!paths.isEmpty());
        test::SinkInputEvents streams;
        QVERIFY(streams.start());
        QStringList sameNames;
        {
            WaveAudioDevice device;
            for (const QString& path : paths) {
                device.close();
                device.setFileName(path);
                device.open();
            }
            for (const QString& path : paths) {
                device.close();
                startFile(device, path);
                const Clock::time_point end =
                    Clock::now() + std::chrono::milliseconds(device.length());
                // The names are looked at while each file sounds, its last moments too.
                while (Clock::now() < end) {
                    QStringList names;
                    for (const QString& input : ourStreams()) {
                        const qsizetype at = input.indexOf(u"media.name = "_s);
                        names << input.mid(at, input.indexOf(u'\n', at) - at);
                    }
                    for (const QString& name : names) {
                        if (names.count(name) > 1 && !sameNames.contains(name)) sameNames << name;
                    }
                    std::this_thread::sleep_for(100ms);
                }
            }
            QTRY_VERIFY_WITH_TIMEOUT(!device.sounding(), 3000);
        }
        // Every stream made has gone again.
        QTRY_VERIFY_WITH_TIMEOUT((streams.update(), streams.made() > 0 && streams.now() == 0),
                                 5000);
        QCOMPARE(streams.made(), int(paths.size()));
        QCOMPARE(streams.mostAtOnce(), mostAtOnce);
        QVERIFY2(sameNames.isEmpty(), qPrintable(sameNames.join(u'\n')));
    }

    // Play on a file that already played starts it again from its beginning.
    void playAgainStartsOver() {
        const QStringList paths =
            writeFiles({{u"again.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 2, 300}});
        QVERIFY(!paths.isEmpty());
        tone::MonitorRecorder recorder;
        QString error;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        {
            WaveAudioDevice device;
            startFile(device, paths[0]);
            std::this_thread::sleep_for(500ms);  // played to its end
            device.play();
            std::this_thread::sleep_for(500ms);
        }
        const auto segments = tone::findToneSegments(recorder.stop(), allFrequencies());
        QCOMPARE(segments.size(), size_t(2));
        for (const tone::ToneSegment& heard : segments) {
            QCOMPARE(heard.tone, 2);
            QVERIFY2(std::abs(heard.lengthMs() - 300) <= kHeardMissingMs,
                     qPrintable(QString::number(heard.lengthMs())));
        }
    }

    void noStreamIsLeftOnceTheSoundIsOver_data() {
        QTest::addColumn<Use>("use");
        QTest::addColumn<int>("made");        // the streams the server makes for it
        QTest::addColumn<int>("goneWithinMs");  // from the last command, all of them gone
        QTest::newRow("a play pass, the last file left open") << Use::PlayPass << 3 << 1500;
        QTest::newRow("a preview") << Use::Preview << 1 << 1500;
        QTest::newRow("a Close in the last of the sound") << Use::CloseInTheTail << 1 << 1500;
        // A stream made ahead for the play pass that never came.
        QTest::newRow("Opens for the lengths alone") << Use::OpensAlone << 1 << 3500;
    }

    // However the device was used, once its sound is over the server holds no stream of the
    // program's for long: a stream kept connected keeps the server mixing and the sound card
    // awake. The last file stays open all the same.
    void noStreamIsLeftOnceTheSoundIsOver() {
        QFETCH(Use, use);
        QFETCH(int, made);
        QFETCH(int, goneWithinMs);
        test::SinkInputEvents streams;
        QVERIFY(streams.start());
        const QStringList paths =
            writeFiles({{u"first.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0, 400},
                        {u"second.flac"_s, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 1, 300},
                        {u"third.ogg"_s, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 2, 2, 500}});
        QVERIFY(!paths.isEmpty());
        WaveAudioDevice device;
        const auto openAll = [&] {
            for (const QString& path : paths) {
                device.close();
                device.setFileName(path);
                device.open();
            }
        };
        switch (use) {
            case Use::PlayPass:
                openAll();
                playPaced(device, paths);
                break;
            case Use::Preview:
                device.close();
                startFile(device, paths[2]);
                QTRY_COMPARE_WITH_TIMEOUT(ourSoundingStreams().size(), 1, 2000);
                std::this_thread::sleep_for(500ms);
                break;
            case Use::CloseInTheTail:
                startFile(device, paths[2]);
                std::this_thread::sleep_for(350ms);
                device.close();
                break;
            case Use::OpensAlone:
                openAll();
                break;
        }
        // Every stream it made, and no other, has gone in time.
        QTRY_VERIFY2_WITH_TIMEOUT(
            (streams.update(), streams.made() >= made && streams.now() == 0),
            qPrintable(QStringLiteral("%1 made, %2 left").arg(streams.made()).arg(streams.now())),
            goneWithinMs);
        QCOMPARE(streams.made(), made);
        const QStringList left = ourStreams();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
        if (use != Use::CloseInTheTail) QCOMPARE(device.length(), 500);
    }

    void eachFileGoesOutInItsOwnSampleFormat_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("sent");
        const int wav = SF_FORMAT_WAV;
        QTest::newRow("16-bit") << (wav | SF_FORMAT_PCM_16) << u"s16le"_s;
        QTest::newRow("8-bit") << (wav | SF_FORMAT_PCM_U8) << u"s16le"_s;
        QTest::newRow("u-law") << (wav | SF_FORMAT_ULAW) << u"s16le"_s;
        QTest::newRow("24-bit") << (wav | SF_FORMAT_PCM_24) << u"s32le"_s;
        QTest::newRow("float") << (wav | SF_FORMAT_FLOAT) << u"float32le"_s;
        QTest::newRow("vorbis") << (SF_FORMAT_OGG | SF_FORMAT_VORBIS) << u"float32le"_s;
    }

    // A 16-bit file goes to the server as 16 bits, at its own rate: twice the data as floats
    // would cost the server a conversion and both sides the bandwidth, for nothing.
    void eachFileGoesOutInItsOwnSampleFormat() {
        QFETCH(int, format);
        QFETCH(QString, sent);
        const QStringList paths = writeFiles({{u"kind"_s, format, 22050, 1, 3, 600}});
        QVERIFY(!paths.isEmpty());
        tone::MonitorRecorder recorder;
        QString error;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        {
            WaveAudioDevice device;
            startFile(device, paths[0]);
            QStringList playing;
            QTRY_COMPARE_WITH_TIMEOUT((playing = ourSoundingStreams()).size(), 1, 2000);
            const QString sampleLine = sent + u" 1ch 22050Hz"_s;  // pactl: format, channels, rate
            QVERIFY2(playing[0].contains(sampleLine), qPrintable(playing[0]));
            std::this_thread::sleep_for(900ms);
            QCOMPARE(device.fault(), SoundFault::None);
        }
        const auto result = tone::matchSequence(
            tone::findToneSegments(recorder.stop(), allFrequencies()), {{3, 600}});
        const QStringList problems = result.problems(kHeardMissingMs, kHeardGapMs);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n') + u'\n' + result.describe()));
    }

    // A server that stands still while a file plays (stopped, hung) leaves the message unheard
    // though the run goes on by the clock: after two seconds without progress that is an
    // Output fault, said once; a shorter hiccup is none. The next file plays once the server
    // goes on.
    void stalledServerIsAnOutputFault() {
        QVERIFY2(qEnvironmentVariableIntValue("TELLWICK_PULSE_PID") > 0,
                 "run this test through tools/private-pulse.sh");
        const QStringList paths =
            writeFiles({{u"stalled.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0, 9000},
                        {u"after.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1, 400}});
        QVERIFY(!paths.isEmpty());
        QString said;
        QList<SoundFault> after;
        {
            WaveAudioDevice device;
            test::StderrCapture errors;
            startFile(device, paths[0]);
            std::this_thread::sleep_for(500ms);
            {
                StoppedServer hiccup;
                std::this_thread::sleep_for(800ms);
            }
            std::this_thread::sleep_for(1000ms);
            QCOMPARE(device.fault(), SoundFault::None);
            {
                StoppedServer stalled;
                std::this_thread::sleep_for(3500ms);
                QCOMPARE(device.fault(), SoundFault::Output);
            }
            std::this_thread::sleep_for(200ms);
            QCOMPARE(device.fault(), SoundFault::Output);
            // The stalled stream is given up: it would sound late, out of step with the run.
            QTRY_VERIFY_WITH_TIMEOUT(ourSoundingStreams().isEmpty(), 2000);
            tone::MonitorRecorder recorder;
            QString error;
            QVERIFY2(recorder.start(&error), qPrintable(error));
            playPaced(device, {paths[1]}, &after);
            std::this_thread::sleep_for(300ms);
            said = errors.finish();
            const auto result = tone::matchSequence(
                tone::findToneSegments(recorder.stop(), allFrequencies()), {{1, 400}});
            const QStringList problems = result.problems(kHeardMissingMs, kHeardGapMs);
            QVERIFY2(problems.isEmpty(),
                     qPrintable(problems.join(u'\n') + u'\n' + result.describe()));
        }
        QCOMPARE(after, QList<SoundFault>{SoundFault::None});
        const QStringList lines = said.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1 && lines[0].contains(paths[0]) &&
                     lines[0].contains(QStringLiteral("has not moved on")),
                 qPrintable(said));
    }

    // A file cut short while it plays (a copy still being written, a disk that fails) gives
    // silence where its header promised sound: a File fault naming the file, not a message
    // played.
    void fileCutWhilePlayingIsAFileFault() {
        const QStringList paths =
            writeFiles({{u"cut.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0, 3000}});
        QVERIFY(!paths.isEmpty());
        QString said;
        {
            WaveAudioDevice device;
            test::StderrCapture errors;
            startFile(device, paths[0]);
            QCOMPARE(device.length(), 3000);
            std::this_thread::sleep_for(200ms);
            QCOMPARE(device.fault(), SoundFault::None);
            QVERIFY(QFile::resize(paths[0], 44));  // the header alone is left
            std::this_thread::sleep_for(1500ms);
            QCOMPARE(device.fault(), SoundFault::File);
            QCOMPARE(device.length(), 3000);
            said = errors.finish();
        }
        const QStringList lines = said.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1 && lines[0].contains(paths[0]) &&
                     lines[0].contains(QStringLiteral("frames could be read")),
                 qPrintable(said));
    }

    // A stream the server ends is reported once, and the next file plays on the same connection.
    void streamEndedByTheServer() {
        const QStringList paths =
            writeFiles({{u"ended.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0, 2000},
                        {u"after.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1, 300}});
        QVERIFY(!paths.isEmpty());
        tone::MonitorRecorder recorder;
        QString error;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        QString said;
        Clock::time_point droppedAt;
        {
            WaveAudioDevice device;
            test::StderrCapture errors;
            startFile(device, paths[0]);
            std::this_thread::sleep_for(200ms);
            QCOMPARE(device.fault(), SoundFault::None);
            droppedAt = Clock::now();
            QCOMPARE(dropOnServer(Drop::Streams), 1);
            std::this_thread::sleep_for(100ms);
            QCOMPARE(device.fault(), SoundFault::Output);
            // Long enough for an ended stream to be taken for a stalled one as well.
            std::this_thread::sleep_for(3500ms);
            playPaced(device, {paths[1]});
            QCOMPARE(device.fault(), SoundFault::None);
            std::this_thread::sleep_for(300ms);
            said = errors.finish();
        }
        const QStringList lines = said.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1 && lines[0].contains(paths[0]) &&
                     lines[0].contains(QStringLiteral("ended the stream")),
                 qPrintable(said));
        const tone::Recording heard = recorder.stop();
        const auto segments = tone::findToneSegments(heard, allFrequencies());
        QCOMPARE(segments.size(), size_t(2));
        QVERIFY2(segments[0].tone == 0 && segments[0].endMs - heard.msAt(droppedAt) < kHeardGapMs,
                 qPrintable(QString::number(segments[0].lengthMs())));
        QVERIFY2(segments[1].tone == 1 && std::abs(segments[1].lengthMs() - 300) <= kHeardMissingMs,
                 qPrintable(QString::number(segments[1].lengthMs())));
    }

    // A server that was not there at the start and at one Play is found at the next.
    void connectsOnceTheServerIsThere() {
        const QStringList paths =
            writeFiles({{u"early.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0, 300},
                        {u"late.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1, 300}});
        QVERIFY(!paths.isEmpty());
        tone::MonitorRecorder recorder;
        QString error;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        const QByteArray server = qgetenv("PULSE_SERVER");
        {
            qputenv("PULSE_SERVER",
                    QFile::encodeName(u"unix:"_s + dir_.filePath(u"none/native"_s)));
            WaveAudioDevice device;
            playPaced(device, {paths[0]});
            qputenv("PULSE_SERVER", server);
            playPaced(device, {paths[1]});
            std::this_thread::sleep_for(300ms);
        }
        const auto result = tone::matchSequence(
            tone::findToneSegments(recorder.stop(), allFrequencies()), {{1, 300}});
        const QStringList problems = result.problems(kHeardMissingMs, kHeardGapMs);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n') + u'\n' + result.describe()));
    }

    // A server with no sink to play on: Open still gives the length, says why there is no
    // sound, and the rest goes on silently.
    void serverWithoutSink() {
        const QStringList paths =
            writeFiles({{u"nowhere.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0, 250}});
        QVERIFY(!paths.isEmpty());
        QCOMPARE(QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"),
                                                             QStringLiteral("module-null-sink")}),
                 0);
        WaveAudioDevice device;
        test::StderrCapture errors;
        device.setFileName(paths[0]);
        device.open();
        QCOMPARE(device.length(), 250);
        device.play();
        QCOMPARE(device.fault(), SoundFault::Output);
        device.close();
        device.close();
        const QString said = errors.finish();
        const QStringList lines = said.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1 && lines[0].contains(paths[0]) &&
                     lines[0].contains(QStringLiteral("refused a stream")),
                 qPrintable(said));
    }

    // A server that takes the connection but never answers holds one Open up, within a bound,
    // and the Opens after it not at all; the lengths are there all the same.
    void serverThatNeverAnswers() {
        const QStringList paths =
            writeFiles({{u"one.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0, 300},
                        {u"two.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1, 200}});
        QVERIFY(!paths.isEmpty());
        const QString socketPath = dir_.filePath(u"mute.socket"_s);
        const int mute = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(),
                     sizeof address.sun_path - 1);
        QCOMPARE(::bind(mute, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(mute, 4), 0);  // connections wait in the backlog, never answered
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", QFile::encodeName(u"unix:"_s + socketPath));
        QString said;
        qint64 secondOpenMs = 0;
        {
            WaveAudioDevice device;
            test::StderrCapture errors;
            device.setFileName(paths[0]);
            device.open();
            QCOMPARE(device.length(), 300);
            device.play();
            QCOMPARE(device.fault(), SoundFault::Output);
            device.close();
            device.setFileName(paths[1]);
            QElapsedTimer timer;
            timer.start();
            device.open();
            secondOpenMs = timer.elapsed();
            QCOMPARE(device.length(), 200);
            device.play();
            said = errors.finish();
        }
        qputenv("PULSE_SERVER", server);
        ::close(mute);
        const QStringList lines = said.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 2 && lines[0].contains(QStringLiteral("does not answer")) &&
                     lines[1].contains(QStringLiteral("did not answer")),
                 qPrintable(said));
        QVERIFY2(secondOpenMs < 1000, qPrintable(QString::number(secondOpenMs)));
    }

    // When the server drops the connection, the next Open connects afresh and plays.
    void reconnectsWhenTheServerWentAway() {
        const QStringList paths =
            writeFiles({{u"first.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0, 2000},
                        {u"second.wav"_s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1, 400}});
        QVERIFY(!paths.isEmpty());
        tone::MonitorRecorder recorder;
        QString error;
        QVERIFY2(recorder.start(&error), qPrintable(error));
        {
            WaveAudioDevice device;
            startFile(device, paths[0]);
            std::this_thread::sleep_for(200ms);
            QCOMPARE(dropOnServer(Drop::Connection), 1);
            std::this_thread::sleep_for(200ms);
            playPaced(device, {paths[1]});
            std::this_thread::sleep_for(300ms);
        }
        const auto segments = tone::findToneSegments(recorder.stop(), allFrequencies());
        QVERIFY(!segments.empty());
        const tone::ToneSegment& last = segments.back();
        QCOMPARE(last.tone, 1);
        QVERIFY2(std::abs(last.lengthMs() - 400) <= kHeardMissingMs,
                 qPrintable(QString::number(last.lengthMs())));
    }
};

QTEST_GUILESS_MAIN(AudioPlaybackTest)
#include "test_audio_playback.moc"
