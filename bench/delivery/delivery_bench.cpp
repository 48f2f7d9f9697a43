// A real scheduled run of several tone files, measured: run by bench/delivery-bench.sh under
// a private PulseAudio server whose null sink's monitor is recorded. Prints how late the first
// sound comes after the scheduled second begins, how much of each file's tail is missing, the
// gaps between files, the process's CPU use during a run and while idle, the time of a
// preparation pass over 1000 entries, and the same sound figures for paplay run once per file.

#include "app/main_window.h"
#include "audio/tone_tools.h"
#include "audio/wave_audio_device.h"
#include "platform/application_pump.h"
#include "platform/system_clock.h"
#include "playback/playback_run.h"
#include "settings/settei.h"
#include "support/fake_dialogs.h"
#include "support/fake_keep_awake.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sndfile.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

using namespace tw;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kMsPerDay = 24 * 60 * 60 * 1000;
// The recorder's latency, and so the null sink's mixing block: a new stream waits for the next
// block, so longer blocks would show as gaps that are the sink's and not the player's.
constexpr int kSinkBlockMs = 2;
const QString kCompleted = QStringLiteral("再生を完了しました。");

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of the calling thread alone.
double threadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// The real pump, noting when a run first pumped and the CPU used up to then.
class MarkingPump final : public EventPump {
public:
    void pump() override {
        if (!firstAt) {
            firstAt = SteadyClock::now();
            cpuAtFirst = cpuSeconds(RUSAGE_SELF);
            threadCpuAtFirst = threadCpuSeconds();
        }
        inner_.pump();
    }
    std::optional<SteadyClock::time_point> firstAt;
    double cpuAtFirst = 0;
    double threadCpuAtFirst = 0;

private:
    ApplicationPump inner_;
};

class SilentView final : public RunView {
public:
    void preparing(float) override {}
    void refresh(int, int, const QString&, const PlayProgress&) override {}
};

// Runs the event loop until done() holds, looking every 200 ms (seldom, so as to add little
// to the CPU figures), or until the time is up.
void runEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(200);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The sound figures of one recorded sequence of tones.
void printSound(const char* who, const tone::SequenceResult& result, double firstSoundLateMs) {
    std::printf("%s\n", who);
    std::printf("  first sound after the start: %.1f ms\n", firstSoundLateMs);
    for (std::size_t i = 0; i < result.tones.size(); ++i) {
        const tone::HeardTone& heard = result.tones[i];
        if (!heard.found) {
            std::printf("  file %zu: not heard\n", i + 1);
            continue;
        }
        std::printf("  file %zu (%d ms): missing tail %.2f ms", i + 1, heard.expected.lengthMs,
                    heard.missingMs);
        if (i + 1 < result.tones.size()) std::printf(", gap after %.2f ms", heard.gapAfterMs);
        std::printf("\n");
    }
    const QStringList problems = result.problems(2, 10);
    std::printf("  against the targets (tail 2 ms, gap 10 ms): %s\n",
                problems.isEmpty() ? "met" : qPrintable(problems.join(QStringLiteral("; "))));
}

// Records the sink while `play` runs and prints the sound figures under `who`. `play` returns
// the moment from which the first sound's lateness counts, or nothing when it failed.
bool recordAndReport(const char* who, const std::vector<double>& frequencies,
                     const std::vector<tone::ExpectedTone>& expected,
                     const std::function<std::optional<SteadyClock::time_point>()>& play) {
    tone::MonitorRecorder recorder(kSinkBlockMs);
    QString error;
    if (!recorder.start(&error)) {
        std::fprintf(stderr, "cannot record: %s\n", qPrintable(error));
        return false;
    }
    const std::optional<SteadyClock::time_point> start = play();
    if (!start) return false;
    const tone::Recording heard = recorder.stop();
    const tone::SequenceResult result =
        tone::matchSequence(tone::findToneSegments(heard, frequencies), expected);
    const double late =
        result.tones.empty() ? 0 : result.tones.front().startMs - heard.msAt(*start);
    printSound(who, result, late);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::vector<tone::ExpectedTone> expected{{0, 1500}, {1, 1000}, {2, 2000}, {3, 700}};
    std::vector<double> frequencies;
    QStringList files;
    for (const tone::ExpectedTone& t : expected) {
        const QString path = dir.filePath(QStringLiteral("tone%1.wav").arg(t.tone));
        QString error;
        if (!tone::writeToneFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2,
                                 {tone::kFrequencies[t.tone], t.lengthMs}, &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
        files << path;
        frequencies.push_back(tone::kFrequencies[t.tone]);
    }

    SystemClock clock;
    WaveAudioDevice sound;
    test::FakeDialogs dialogs;
    test::FakeLauncher launcher;
    test::FakeScreen screen;
    MarkingPump pump;
    test::FakeProgramEnd end;
    test::FakeKeepAwake awake;
    Platform platform{clock, sound, dialogs, launcher, screen, pump, end, awake};
    ProgramState state;
    Main main(state, platform);
    main.show();
    main.startClock();
    Settei& settei = main.settei();
    settei.ui.SList->addItems(files);
    settei.ui.StZ->setChecked(true);

    // A clock-time schedule for the second after next, in the real tick's own terms; returns
    // when, on the steady clock, that second begins.
    const auto scheduleSoon = [&] {
        const QTime now = QTime::currentTime();
        const SteadyClock::time_point steadyNow = SteadyClock::now();
        const int dueMs = (now.msecsSinceStartOfDay() / 1000 + 2) * 1000;
        const QTime due = QTime::fromMSecsSinceStartOfDay(dueMs % kMsPerDay);
        state.ZH = static_cast<qint16>(due.hour());
        state.ZM = static_cast<qint16>(due.minute());
        state.ZS = static_cast<qint16>(due.second());
        state.Armed = true;
        main.ui.Info->clear();
        return steadyNow + std::chrono::milliseconds(dueMs - now.msecsSinceStartOfDay());
    };
    const auto waitForCompletion = [&] {
        runEventsUntil([&] { return main.ui.Info->text() == kCompleted; }, 30000);
        return main.ui.Info->text() == kCompleted;
    };

    std::printf("Tellwick delivery benchmark: %lld tone files, %s\n",
                static_cast<long long>(files.size()), "WAV PCM 16-bit 48 kHz stereo");

    // Idle: a schedule armed for a time far off, the tick running.
    state.ZH = static_cast<qint16>((QTime::currentTime().hour() + 12) % 24);
    state.Armed = true;
    runEventsFor(500);
    {
        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        const SteadyClock::time_point t0 = SteadyClock::now();
        runEventsFor(5000);
        std::printf("CPU while idle between runs: %.3f %% of one core\n",
                    (cpuSeconds(RUSAGE_SELF) - cpu0) / secondsSince(t0) * 100);
    }

    // A scheduled run, recorded.
    const bool recorded =
        recordAndReport("Tellwick, scheduled run (start: the scheduled second begins)", frequencies,
                        expected, [&]() -> std::optional<SteadyClock::time_point> {
                            const SteadyClock::time_point dueAt = scheduleSoon();
                            if (!waitForCompletion()) {
                                std::fprintf(stderr, "the scheduled run did not complete\n");
                                return std::nullopt;
                            }
                            runEventsFor(400);  // the last file plays out of the output's buffers
                            return dueAt;
                        });
    if (!recorded) return 1;

    // The same run unrecorded, for the CPU it takes.
    {
        pump.firstAt.reset();
        scheduleSoon();
        if (!waitForCompletion() || !pump.firstAt) {
            std::fprintf(stderr, "the scheduled run did not complete\n");
            return 1;
        }
        const double wall = secondsSince(*pump.firstAt);
        std::printf("CPU during a run: %.3f %% of one core (the window thread: %.3f %%)\n",
                    (cpuSeconds(RUSAGE_SELF) - pump.cpuAtFirst) / wall * 100,
                    (threadCpuSeconds() - pump.threadCpuAtFirst) / wall * 100);
    }

    // paplay once per file, on the same tones, once the run's last file has played out.
    runEventsFor(800);
    double paplayCpu = 0;
    const bool comparedWithPaplay = recordAndReport(
        "paplay per file (start: the first paplay is started)", frequencies, expected,
        [&]() -> std::optional<SteadyClock::time_point> {
            const double children0 = cpuSeconds(RUSAGE_CHILDREN);
            const SteadyClock::time_point start = SteadyClock::now();
            for (const QString& file : files) QProcess::execute(QStringLiteral("paplay"), {file});
            paplayCpu = (cpuSeconds(RUSAGE_CHILDREN) - children0) / secondsSince(start) * 100;
            runEventsFor(300);
            return start;
        });
    if (!comparedWithPaplay) return 1;
    std::printf("  CPU of the paplay processes: %.3f %% of one core\n", paplayCpu);

    // A preparation pass over 1000 entries.
    {
        state.Armed = false;
        settei.ui.SList->clear();
        for (int i = 0; i < 1000; ++i) settei.ui.SList->addItem(files[i % files.size()]);
        SilentView view;
        int prepared = 0;
        PlaybackRun run(state, platform, settei, view, [&] { return ++prepared >= 1000; });
        const SteadyClock::time_point start = SteadyClock::now();
        run.run();
        const double seconds = secondsSince(start);
        std::printf("Preparation pass over 1000 entries: %.0f ms (%.2f ms per entry)\n",
                    seconds * 1000, seconds);
    }
    return 0;
}
