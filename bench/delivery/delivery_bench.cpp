// A real scheduled run of several tone files, measured in the real windows (under Xvfb when
// bench/delivery-bench.sh finds it): run under a private PulseAudio server whose null sink's
// monitor is recorded. Prints how late the first sound comes after the scheduled second
// begins, how much of each file's tail is missing, the gaps between files, and the same sound
// figures for paplay run once per file; the CPU time of a play pass of three 3 s files next to
// paplay's and sox's on the same files, round by round; the CPU while idle with a schedule
// armed; the preparation pass at 10, 100 and 1000 entries, next to libsndfile's bare header
// reads and soxi on the same entries; and, given the program (--program), its start-up time to
// the main window on the screen and its peak memory. CPU figures are CPU time of the processes
// (user + system, from the kernel), not the machine's load, so that other work on the machine
// changes them little.

#include "app/desktop_setup.h"
#include "app/program.h"
#include "app/system_platform.h"
#include "app/system_start.h"
#include "audio/tone_tools.h"
#include "audio/wave_audio_device.h"
#include "bench/delivery/floor_program.h"
#include "bench/delivery/instruction_count.h"
#include "bench/delivery/quiet_bench.h"
#include "bench/delivery/startup_probe.h"
#include "bench/delivery/suspend_bench.h"
#include "bench/delivery/thread_counts.h"
#include "core/message.h"
#include "core/schedule.h"
#include "mainwindow/main_window.h"
#include "platform/application_pump.h"
#include "platform/system_clock.h"
#include "settings/settei.h"
#include "support/fake_dialogs.h"
#include "support/fake_keep_awake.h"
#include "support/fake_notifier.h"
#include "title/title_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <sndfile.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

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

// CPU seconds of the calling thread alone, to the nanosecond (the scheduler's own count).
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// The real pump, noting when a run first pumped and when it first pumped in its play pass
// (after its first refresh), with the CPU used up to each; asked to, it ends the run there.
class MarkingPump final : public EventPump {
public:
    explicit MarkingPump(const Clock& clock) : inner_(clock) {}
    // The state of the program it pumps for, known once the program is made.
    void watch(ProgramState& state) { state_ = &state; }

    void pump() override {
        if (!firstAt) {
            firstAt = SteadyClock::now();
            cpuAtFirst = cpuSeconds(RUSAGE_SELF);
            threadCpuAtFirst = threadCpuSeconds();
        }
        if (!state_->Playing) {
            lastPreparationPumpAt = SteadyClock::now();
            cpuAtLastPreparationPump = cpuSeconds(RUSAGE_SELF);
        }
        if (state_->Playing && !firstRefreshAt) {
            firstRefreshAt = SteadyClock::now();
            cpuAtFirstRefresh = cpuSeconds(RUSAGE_SELF);
            threadCpuAtFirstRefresh = threadCpuSeconds();
            if (stopAtFirstRefresh) state_->StopReq = true;
        }
        const SteadyClock::time_point start = SteadyClock::now();
        const double cpu0 = threadCpuSeconds();
        inner_.pump();
        pumpSeconds += secondsSince(start);
        pumpCpuSeconds += threadCpuSeconds() - cpu0;
    }
    double waitForEvents(double seconds) override { return inner_.waitForEvents(seconds); }
    void reset() {
        pumpSeconds = 0;
        pumpCpuSeconds = 0;
        firstAt.reset();
        firstRefreshAt.reset();
        lastPreparationPumpAt.reset();
    }

    bool stopAtFirstRefresh = false;
    double pumpSeconds = 0;     // spent in the pumps since reset()
    double pumpCpuSeconds = 0;  // the window thread's CPU in them
    std::optional<SteadyClock::time_point> firstAt;
    double cpuAtFirst = 0;
    double threadCpuAtFirst = 0;
    std::optional<SteadyClock::time_point> lastPreparationPumpAt;
    double cpuAtLastPreparationPump = 0;
    std::optional<SteadyClock::time_point> firstRefreshAt;
    double cpuAtFirstRefresh = 0;
    double threadCpuAtFirstRefresh = 0;

private:
    ProgramState* state_ = nullptr;
    ApplicationPump inner_;
};

// Notes when a window is shown.
class ShowWatch final : public QObject {
public:
    std::optional<SteadyClock::time_point> shownAt;
    double cpuAtShown = 0;  // the process's

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            shownAt = SteadyClock::now();
            cpuAtShown = cpuSeconds(RUSAGE_SELF);
        }
        return QObject::eventFilter(watched, event);
    }
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// CPU seconds (user + system) of the children waited for so far.
double childrenCpuSeconds() {
    return cpuSeconds(RUSAGE_CHILDREN);
}

// Runs a command to its end, its output thrown away.
void runQuietly(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.waitForFinished(-1);
}

// Runs a player once per file, one after the other; returns its CPU in per cent of a core.
double playerCpuPercent(const QString& program, const QStringList& arguments,
                        const QStringList& files) {
    const double cpu0 = childrenCpuSeconds();
    const SteadyClock::time_point start = SteadyClock::now();
    for (const QString& file : files) runQuietly(program, arguments + QStringList{file});
    return (childrenCpuSeconds() - cpu0) / secondsSince(start) * 100;
}

bool writeTone(const QString& path, int tone, int lengthMs) {
    QString error;
    if (tone::writeToneFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2,
                            {tone::kFrequencies[tone], lengthMs}, &error)) {
        return true;
    }
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
    return false;
}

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

// The program's start-up to its main window mapped next to the bare Qt window's, in turn:
// the time, the CPU up to the map, the peak memory, and (under callgrind, once each) the
// instructions up to the map. An earlier build of the program, when given, takes its turn in
// the same rounds.
void reportStartup(const QString& program, const QString& before, const QString& hello,
                   int rounds) {
    struct Figures {
        std::vector<double> shown, cpu, settledCpu, rss;
        int iconBytes = 0;
        std::optional<double> instructions, settledInstructions;
    };
    const auto line = [](const char* who, const Figures& f) {
        const auto eachRound = [](const std::vector<double>& figures) {
            QStringList each;
            for (double figure : figures) each << QString::number(figure, 'f', 1);
            return each.join(QStringLiteral(" / "));
        };
        std::printf("  %-24s %6.1f ms (%s); CPU %5.1f ms, %5.1f ms idle (%s); peak RSS %5.1f MB; "
                    "_NET_WM_ICON %d bytes",
                    who, median(f.shown), qPrintable(eachRound(f.shown)), median(f.cpu),
                    median(f.settledCpu), qPrintable(eachRound(f.settledCpu)), median(f.rss),
                    f.iconBytes);
        if (f.instructions && f.settledInstructions) {
            std::printf("; %.1f M instructions, %.1f M idle", *f.instructions / 1e6,
                        *f.settledInstructions / 1e6);
        }
        std::printf("\n");
    };
    // The floor with a Japanese line too: it loads the Japanese font the program's windows
    // need, which the Latin "Hello" does not.
    Figures ours, earlier, floor, japaneseFloor;
    const QStringList commands[4] = {
        {program}, {before}, {hello}, {hello, QStringLiteral("再生リスト（メッセージ）")}};
    Figures* figures[4] = {&ours, &earlier, &floor, &japaneseFloor};
    for (int round = 0; round < rounds; ++round) {
        for (int who = 0; who < 4; ++who) {
            if (commands[who].front().isEmpty()) continue;
            const std::optional<bench::Startup> s = bench::measureStartup(commands[who]);
            if (!s) {
                std::printf("Start-up: the window of %s was not seen\n",
                            qPrintable(commands[who].front()));
                return;
            }
            figures[who]->shown.push_back(s->shownMs);
            figures[who]->cpu.push_back(s->cpuMs);
            figures[who]->settledCpu.push_back(s->settledCpuMs);
            figures[who]->rss.push_back(s->peakRssMb);
            figures[who]->iconBytes = s->iconBytes;
        }
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("valgrind")).isEmpty()) {
        for (int who = 0; who < 4; ++who) {
            if (commands[who].front().isEmpty()) continue;
            figures[who]->instructions = bench::countStartupInstructions(commands[who], false);
            figures[who]->settledInstructions =
                bench::countStartupInstructions(commands[who], true);
        }
    }
    std::printf("Start-up to the main window mapped, median of %d (CPU: the threads' own, to the "
                "map and to the program gone idle after it, its first paints included):\n",
                rounds);
    line("tellwick", ours);
    if (!earlier.shown.empty()) line("tellwick, earlier build", earlier);
    if (floor.shown.empty()) return;
    line("bare Qt window (floor)", floor);
    line("the same, Japanese text", japaneseFloor);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const auto ratios = [&](const char* who, const Figures& f, const char* floorName,
                            const Figures& base) {
        std::printf("  %s / %s: time %.2f, CPU %.2f (to idle %.2f), memory %.2f", who, floorName,
                    ratio(median(f.shown), median(base.shown)),
                    ratio(median(f.cpu), median(base.cpu)),
                    ratio(median(f.settledCpu), median(base.settledCpu)),
                    ratio(median(f.rss), median(base.rss)));
        if (f.instructions && base.instructions && f.settledInstructions &&
            base.settledInstructions) {
            std::printf(", instructions %.2f (to idle %.2f)",
                        ratio(*f.instructions, *base.instructions),
                        ratio(*f.settledInstructions, *base.settledInstructions));
        }
        std::printf(" (target at most 1.05)\n");
    };
    ratios("tellwick", ours, "floor", floor);
    // The fair floor: the program's windows need the Japanese font, which "Hello" does not.
    ratios("tellwick", ours, "Japanese floor", japaneseFloor);
    if (!earlier.shown.empty()) ratios("earlier build", earlier, "Japanese floor", japaneseFloor);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--floor") == 0) return bench::floorProgram(argc, argv);
    int rounds = 3;
    QString program;
    QString hello;
    QString before;  // an earlier build of the program, whose start-up is measured beside
    QString counts;  // callgrind's output file, under callgrind
    // startup, idle, sound, cpu, preparation, quiet, suspend, instructions; all but the
    // instructions unless told.
    QStringList parts;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--program") == 0) program = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--hello") == 0) hello = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--before") == 0) before = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--counts") == 0) counts = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--parts") == 0) {
            parts = QString::fromLocal8Bit(argv[i + 1]).split(QLatin1Char(','));
        }
    }
    const auto want = [&](const char* part) {
        return parts.isEmpty() || parts.contains(QLatin1String(part));
    };
    // Counted only under callgrind, which slows everything else down.
    const bool countInstructions = parts.contains(QStringLiteral("instructions"));
    if (countInstructions) parts = QStringList{QStringLiteral("instructions")};

    // As the program prepares its application.
    prepareApplication();
    QApplication app(argc, argv);
    setUpJapaneseDesktop(app);
    QTemporaryDir dir;
    const std::vector<tone::ExpectedTone> expected{{0, 1500}, {1, 1000}, {2, 2000}, {3, 700}};
    std::vector<double> frequencies;
    QStringList files;
    for (const tone::ExpectedTone& t : expected) {
        const QString path = dir.filePath(QStringLiteral("tone%1.wav").arg(t.tone));
        if (!writeTone(path, t.tone, t.lengthMs)) return 1;
        files << path;
        frequencies.push_back(tone::kFrequencies[t.tone]);
    }
    // The play pass whose CPU is compared with paplay's and sox's: three 3 s files.
    QStringList threeSeconds;
    for (int t = 0; t < 3; ++t) {
        const QString path = dir.filePath(QStringLiteral("three%1.wav").arg(t));
        if (!writeTone(path, t, 3000)) return 1;
        threeSeconds << path;
    }

    std::printf("Tellwick delivery benchmark: windows on the \"%s\" platform, %d round(s)\n",
                qPrintable(QGuiApplication::platformName()), rounds);

    // Start-up of the program itself, before this process has windows of its own, round by
    // round beside a bare Qt window's (the floor), so that both meet the same load.
    if (!program.isEmpty() && want("startup")) {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            std::printf("Start-up: needs an X display (run under Xvfb)\n");
        } else {
            reportStartup(program, before, hello, std::max(rounds, 5));
        }
    }

    SystemClock clock;
    test::FakeDialogs dialogs;
    test::FakeLauncher launcher;
    test::FakeScreen screen;
    MarkingPump pump(clock);
    test::FakeProgramEnd end;
    test::FakeKeepAwake awake;
    test::FakeNotifier notifier;
    // The real clock (shared with the pump that marks the run) and the real sound device.
    SystemPlatform system({.clock = &clock,
                           .dialogs = &dialogs,
                           .launcher = &launcher,
                           .screen = &screen,
                           .pump = &pump,
                           .end = &end,
                           .awake = &awake,
                           .notifier = &notifier});
    Platform& platform = system.platform();
    Program tellwick{platform};
    pump.watch(tellwick.state());
    Message& message = tellwick.message();
    Schedule& schedule = tellwick.schedule();
    Main& main = tellwick.main();
    tellwick.start();
    Settei& settei = tellwick.settei();
    message.setEntries(files);
    settei.ui.StZ->setChecked(true);
    ShowWatch titleShown;
    tellwick.title().installEventFilter(&titleShown);

    // A clock-time schedule for the second after next, in the real tick's own terms; returns
    // when, on the steady clock, that second begins.
    const auto scheduleSoon = [&] {
        const QTime now = QTime::currentTime();
        const SteadyClock::time_point steadyNow = SteadyClock::now();
        const int dueMs = (now.msecsSinceStartOfDay() / 1000 + 2) * 1000;
        const QTime due = QTime::fromMSecsSinceStartOfDay(dueMs % kMsPerDay);
        schedule.confirm(static_cast<qint16>(due.hour()), static_cast<qint16>(due.minute()),
                         static_cast<qint16>(due.second()), 0, 0, 0, clock.bootSeconds());
        schedule.arm();
        main.ui.Info->clear();
        return steadyNow + std::chrono::milliseconds(dueMs - now.msecsSinceStartOfDay());
    };
    const auto waitForCompletion = [&] {
        runEventsUntil([&] { return main.ui.Info->text() == kCompleted; }, 30000);
        return main.ui.Info->text() == kCompleted;
    };
    // A scheduled run started at once by the tick, as the program's runs are: the tick's timers
    // rest while the run plays, and a run called past the tick would have them wake the program
    // throughout. Returns when it has ended: the loop ends as the run returns, with no timer of
    // the benchmark's own waking the program meanwhile, which would count as the program's.
    const auto runNow = [&] {
        main.ui.Info->clear();
        bool ended = false;
        QEventLoop loop;
        QTimer::singleShot(0, &main, [&] {
            // The schedule is for the second the tick falls in; should the second turn over
            // between the two, nothing starts and the next second is tried.
            for (int attempt = 0; attempt < 3 && !ended; ++attempt) {
                const QTime now = QTime::currentTime();
                schedule.confirm(static_cast<qint16>(now.hour()),
                                 static_cast<qint16>(now.minute()),
                                 static_cast<qint16>(now.second()), 0, 0, 0, clock.bootSeconds());
                schedule.arm();
                tellwick.tick().Timer1_Timer();
                ended = !schedule.Armed();
            }
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        return ended;
    };

    // The main window as 確定 leaves it for a scheduled message (minimised), or shown.
    const auto setMainMinimised = [&](bool minimised) {
        if (minimised) {
            main.showMainMinimised();
        } else {
            main.setWindowState(main.windowState() & ~Qt::WindowMinimized);
            main.showMain();
        }
        runEventsFor(200);
    };

    if (want("idle")) {
        // Idle: a schedule armed for a time far off, the tick running.
        schedule.confirm(static_cast<qint16>((QTime::currentTime().hour() + 12) % 24), 0, 0, 0, 0,
                         0, clock.bootSeconds());
        schedule.arm();
        for (const bool minimised : {true, false}) {
            setMainMinimised(minimised);
            runEventsFor(300);
            std::vector<double> idle;
            for (int round = 0; round < rounds; ++round) {
                const double cpu0 = cpuSeconds(RUSAGE_SELF);
                const SteadyClock::time_point t0 = SteadyClock::now();
                runEventsFor(5000);
                idle.push_back((cpuSeconds(RUSAGE_SELF) - cpu0) / secondsSince(t0) * 100);
            }
            QStringList each;
            for (double v : idle) each << QString::number(v, 'f', 3);
            std::printf(
                "CPU while idle, a schedule armed, main window %s (5 s per round): %s %% "
                "of one core\n",
                minimised ? "minimised" : "shown", qPrintable(each.join(QStringLiteral(" / "))));
        }
    }

    if (want("sound")) {
        // A scheduled run, recorded.
        const bool recorded = recordAndReport(
            "Tellwick, scheduled run (start: the scheduled second begins)", frequencies, expected,
            [&]() -> std::optional<SteadyClock::time_point> {
                const SteadyClock::time_point dueAt = scheduleSoon();
                if (!waitForCompletion()) {
                    std::fprintf(stderr, "the scheduled run did not complete\n");
                    return std::nullopt;
                }
                runEventsFor(400);  // the last file plays out of the output's buffers
                return dueAt;
            });
        if (!recorded) return 1;

        // paplay once per file, on the same tones, once the run's last file has played out.
        runEventsFor(800);
        double paplayCpu = 0;
        const bool comparedWithPaplay =
            recordAndReport("paplay per file (start: the first paplay is started)", frequencies,
                            expected, [&]() -> std::optional<SteadyClock::time_point> {
                                const SteadyClock::time_point start = SteadyClock::now();
                                paplayCpu = playerCpuPercent(QStringLiteral("paplay"), {}, files);
                                runEventsFor(300);
                                return start;
                            });
        if (!comparedWithPaplay) return 1;
        std::printf("  CPU of the paplay processes: %.3f %% of one core\n", paplayCpu);
    }

    if (want("cpu")) {
        // The play pass of three 3 s files, with the main window minimised (as 確定 leaves it)
        // and shown, then paplay and sox's play on the same files, in turn.
        std::printf(
            "CPU over the play pass of three 3 s files, %% of one core (process CPU "
            "time; in brackets the window thread's, then the sound thread's):\n");
        std::printf("  %-6s %-25s %-25s %-8s %-9s %s\n", "round", "tellwick, main minimised",
                    "tellwick, main shown", "paplay", "sox play", "minimised / paplay");
        schedule.disarm();
        message.setEntries(threeSeconds);
        qputenv("AUDIODRIVER", "pulseaudio");  // sox: no guessing of the output
        std::vector<double> ours, oursShown, theirs, sox;
        // The first run after start draws its figures' glyphs for the first time, which the
        // runs after it find made: counted apart, so that the rounds compare like with like.
        {
            setMainMinimised(true);
            pump.reset();
            if (!runNow() || !pump.firstRefreshAt) {
                std::fprintf(stderr, "the run of three 3 s files did not complete\n");
                return 1;
            }
            const double wall = secondsSince(*pump.firstRefreshAt);
            std::printf("  the first run after start, main minimised: %.3f\n",
                        (cpuSeconds(RUSAGE_SELF) - pump.cpuAtFirstRefresh) / wall * 100);
            runEventsFor(500);
        }
        // How often each thread went to sleep and was woken over a run: on a machine where a
        // wake costs more than the work it wakes for, these count more than the instructions.
        const QByteArray wakers[3] = {bench::currentThreadName(), "QXcbEventQueue",
                                      "tellwick-sound"};
        std::vector<double> wakes[2][3];
        for (int round = 1; round <= rounds; ++round) {
            QString figures[2];
            double cpus[2] = {0, 0};
            for (const bool minimised : {true, false}) {
                setMainMinimised(minimised);
                pump.reset();
                qint64 wakes0[3];
                for (int w = 0; w < 3; ++w) wakes0[w] = bench::threadWakesNamed(wakers[w]);
                const double sound0 = bench::threadCpuSecondsNamed("tellwick-sound");
                if (!runNow() || !pump.firstRefreshAt) {
                    std::fprintf(stderr, "the run of three 3 s files did not complete\n");
                    return 1;
                }
                const double wall = secondsSince(*pump.firstRefreshAt);
                const double cpu = (cpuSeconds(RUSAGE_SELF) - pump.cpuAtFirstRefresh) / wall * 100;
                const double thread =
                    (threadCpuSeconds() - pump.threadCpuAtFirstRefresh) / wall * 100;
                // The sound thread's figure counts from the run's start, so it is a little high.
                const double soundThread =
                    (bench::threadCpuSecondsNamed("tellwick-sound") - sound0) / wall * 100;
                figures[minimised ? 0 : 1] = QStringLiteral("%1 (%2, %3)")
                                                 .arg(cpu, 0, 'f', 3)
                                                 .arg(thread, 0, 'f', 3)
                                                 .arg(soundThread, 0, 'f', 3);
                cpus[minimised ? 0 : 1] = cpu;
                for (int w = 0; w < 3; ++w) {
                    wakes[minimised ? 0 : 1][w].push_back(
                        static_cast<double>(bench::threadWakesNamed(wakers[w]) - wakes0[w]));
                }
                runEventsFor(500);
            }
            const double paplay = playerCpuPercent(QStringLiteral("paplay"), {}, threeSeconds);
            const double play =
                playerCpuPercent(QStringLiteral("play"), {QStringLiteral("-q")}, threeSeconds);
            std::printf("  %-6d %-25s %-25s %-8.3f %-9.3f %.2f\n", round, qPrintable(figures[0]),
                        qPrintable(figures[1]), paplay, play, paplay > 0 ? cpus[0] / paplay : 0.0);
            ours.push_back(cpus[0]);
            oursShown.push_back(cpus[1]);
            theirs.push_back(paplay);
            sox.push_back(play);
        }
        std::printf("  median %-25.3f %-25.3f %-8.3f %-9.3f %.2f\n", median(ours),
                    median(oursShown), median(theirs), median(sox),
                    median(theirs) > 0 ? median(ours) / median(theirs) : 0.0);
        for (const int state : {0, 1}) {
            std::printf("  wakes over a run, main %s, median: window thread %.0f, X event "
                        "thread %.0f, sound thread %.0f\n",
                        state == 0 ? "minimised" : "shown", median(wakes[state][0]),
                        median(wakes[state][1]), median(wakes[state][2]));
        }
        setMainMinimised(false);
    }

    if (countInstructions) {
        // The instructions of each thread over the play pass of three 3 s files, with the main
        // window minimised and shown, in turn; the counts do not depend on the machine's load.
        if (!bench::countingInstructions()) {
            std::printf("Instructions: run under callgrind (bench/delivery-bench.sh --parts "
                        "instructions)\n");
            return 1;
        }
        schedule.disarm();
        message.setEntries(threeSeconds);
        std::printf("Instructions over a scheduled run of three 3 s files, millions, per "
                    "thread (window, sound, X events, other), round by round:\n");
        std::vector<double> windowCounts[2], allCounts[2];
        // As in the CPU figures, a first run draws the glyphs the others find made.
        setMainMinimised(true);
        const std::vector<bench::ThreadInstructions> first =
            bench::countInstructions(counts, "first run", [&] { runNow(); });
        double firstAll = 0;
        for (const bench::ThreadInstructions& t : first) firstAll += t.instructions;
        std::printf("  the first run after start, main minimised: %.2f M in all\n",
                    firstAll / 1e6);
        runEventsFor(500);
        for (int round = 1; round <= rounds; ++round) {
            for (const bool minimised : {true, false}) {
                setMainMinimised(minimised);
                bool ended = false;
                const std::vector<bench::ThreadInstructions> threads = bench::countInstructions(
                    counts, minimised ? "main minimised" : "main shown",
                    [&] { ended = runNow(); });
                if (!ended) {
                    std::fprintf(stderr, "the run of three 3 s files did not complete\n");
                    return 1;
                }
                QStringList each;
                double all = 0;
                double window = 0;
                for (const char* name : {"window", "sound", "X events", "other"}) {
                    double n = 0;
                    for (const bench::ThreadInstructions& t : threads) {
                        if (t.thread == QLatin1String(name)) n = t.instructions;
                    }
                    if (std::strcmp(name, "window") == 0) window = n;
                    all += n;
                    each << QString::number(n / 1e6, 'f', 2);
                }
                windowCounts[minimised ? 0 : 1].push_back(window);
                allCounts[minimised ? 0 : 1].push_back(all);
                std::printf("  round %d, main %-9s %8.2f M in all: %s\n", round,
                            minimised ? "minimised" : "shown", all / 1e6,
                            qPrintable(each.join(QStringLiteral(" + "))));
                std::fflush(stdout);
                runEventsFor(500);
            }
        }
        std::printf("  median: main minimised %.2f M (window thread %.2f M), main shown %.2f M "
                    "(window thread %.2f M)\n",
                    median(allCounts[0]) / 1e6, median(windowCounts[0]) / 1e6,
                    median(allCounts[1]) / 1e6, median(windowCounts[1]) / 1e6);
        setMainMinimised(false);
    }

    if (want("quiet")) {
        schedule.disarm();
        message.setEntries(threeSeconds);
        setMainMinimised(false);
        bench::reportQuiet(bench::QuietRig{main, settei, tellwick.state(), platform.sound, runNow,
                                           setMainMinimised},
                           threeSeconds, rounds);
    }

    if (want("suspend")) {
        schedule.disarm();
        bench::reportSuspend(platform.sound, runNow, threeSeconds, 3000, rounds);
    }

    if (want("preparation")) {
        // Preparation passes in the real windows: from the title window showing to the first
        // refresh of the play pass, which ends the run.
        std::printf(
            "Preparation pass in the windows, from the title window shown to its last "
            "entry, and to the play pass's first refresh (0.1 s into it); median of %d:\n",
            rounds);
        pump.stopAtFirstRefresh = true;
        for (const bool minimised : {true, false}) {
            setMainMinimised(minimised);
            std::printf("  main window %s:\n", minimised ? "minimised" : "shown");
            for (const int count : {10, 100, 1000}) {
                QStringList entries;
                for (int i = 0; i < count; ++i) entries << files[i % files.size()];
                message.setEntries(entries);
                std::vector<double> passes, toFirstRefresh, inPumps, pumpCpu, passCpu;
                for (int round = 0; round < rounds; ++round) {
                    pump.reset();
                    titleShown.shownAt.reset();
                    runNow();
                    if (!titleShown.shownAt || !pump.firstRefreshAt) {
                        std::fprintf(
                            stderr, "the run over %d entries did not reach its play pass\n", count);
                        return 1;
                    }
                    const auto msFromShown = [&](SteadyClock::time_point t) {
                        return std::chrono::duration<double, std::milli>(t - *titleShown.shownAt)
                            .count();
                    };
                    toFirstRefresh.push_back(msFromShown(*pump.firstRefreshAt));
                    passes.push_back(
                        msFromShown(pump.lastPreparationPumpAt.value_or(*titleShown.shownAt)));
                    inPumps.push_back(pump.pumpSeconds * 1000);
                    pumpCpu.push_back(pump.pumpCpuSeconds * 1000);
                    passCpu.push_back((pump.cpuAtLastPreparationPump - titleShown.cpuAtShown) *
                                      1000);
                    runEventsFor(200);
                }
                // The same entries' headers read by libsndfile alone, and by soxi in one process.
                QElapsedTimer bare;
                bare.start();
                for (const QString& entry : entries) {
                    SF_INFO info{};
                    if (SNDFILE* f =
                            sf_open(QFile::encodeName(entry).constData(), SFM_READ, &info)) {
                        sf_close(f);
                    }
                }
                const double bareMs = static_cast<double>(bare.nsecsElapsed()) / 1e6;
                QElapsedTimer soxi;
                soxi.start();
                runQuietly(QStringLiteral("soxi"), QStringList{QStringLiteral("-D")} + entries);
                const double soxiMs = static_cast<double>(soxi.nsecsElapsed()) / 1e6;
                const double ms = median(passes);
                std::printf(
                    "    %4d entries: %7.1f ms (%.3f ms per entry; in the pumps %.1f ms, of which "
                    "the window thread's CPU %.1f ms; the process's CPU over the pass %.1f ms), "
                    "first refresh at %.1f ms; libsndfile's header reads alone %.1f ms, soxi -D "
                    "%.1f ms\n",
                    count, ms, ms / count, median(inPumps), median(pumpCpu), median(passCpu),
                    median(toFirstRefresh), bareMs, soxiMs);
            }
        }
        setMainMinimised(false);
    }
    return 0;
}
