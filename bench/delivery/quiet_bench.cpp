/*
 * Measures what playing messages costs this program, the sound server and the X server, and prints
 * it beside paplay, a floor process and a bare painted window. ShareMeter reads CPU times before
 * and after each player, and the shares of the rounds are gathered into medians. Then come the
 * sound thread's wakes, the streams left after each kind of playback and the streams made for one.
 * The steps run in turn with pauses between them, and their order matters, because a reading takes
 * in whatever else the measured processes do meanwhile. The server's idle load is read before and
 * after it all.
 */
#include "bench/delivery/quiet_bench.h"

#include "bench/delivery/painting_floor.h"
#include "bench/delivery/thread_counts.h"

#include "audio/server_streams.h"
#include "audio/tone_tools.h"
#include "core/program_state.h"
#include "mainwindow/main_window.h"
#include "platform/sound_device.h"
#include "settings/settei.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sndfile.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace tw::bench {

namespace {

using SteadyClock = std::chrono::steady_clock;

double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// CPU seconds of a process, summed over its threads from the scheduler's own counts (to the
// nanosecond: the clock ticks of /proc/PID/stat are 10 ms, a fifth of a server's CPU over a
// run); 0 when it is not there. The server's and the X server's threads live as long as they
// do, so none of their time is lost with a thread gone.
double processCpuSeconds(qint64 pid) {
    // A pid of 0 stands for a server that was not found; its share then reads 0.
    if (pid <= 0) return 0;
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (!schedstat.open(QIODevice::ReadOnly)) continue;
        // The first field is the time spent on a CPU in nanoseconds: 250000000 adds 0.25 s. A
        // thread that ended after the listing is skipped above, as its file no longer opens.
        total += static_cast<double>(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e9;
    }
    return total;
}

// User and system time of the whole process, ended threads included, so the sound thread's work
// counts as well as the window's.
double selfCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Takes in only children that have ended and been waited for, so a player must be finished, as
// runQuietly sees to, before the second reading.
double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The X server the program's windows are on: the peer of the display connection's socket
// (a local one); else an Xvfb or Xorg process with the display on its command line.
qint64 xServerPid() {
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (xcb_connection_t* connection = x11->connection()) {
            ucred peer{};
            socklen_t size = sizeof(peer);
            // The kernel names the process at the other end of a local socket; where it gives no
            // pid, the search by name below takes over.
            if (getsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET, SO_PEERCRED, &peer,
                           &size) == 0 &&
                peer.pid > 0) {
                return peer.pid;
            }
        }
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) return 0;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly)) continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name != "Xvfb" && name != "Xorg" && name != "X") continue;
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        if (!cmdline.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> words = cmdline.readAll().split('\0');
        // A whole word must match, so a display of :9 does not pick the server of :99.
        if (words.contains(display)) return pid;
    }
    return 0;
}

// Waits while the timers, painting and other events of this thread go on, which a plain sleep
// would hold up.
void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Sorts its own copy, so the caller's values keep their order. 3, 1, 2 gives 2; 4, 1, 3, 2 gives
// 2.5, the mean of the middle two; no values, as after 0 rounds, give 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// CPU of the three parties over one stretch, in milliseconds.
struct Share {
    double player = 0;
    double server = 0;
    double x = 0;
};

class ShareMeter {
public:
    ShareMeter(qint64 server, qint64 x) : server_(server), x_(x) {}
    // Measures `play`, whose own CPU is `playerCpu()` (read before and after).
    Share measure(const std::function<double()>& playerCpu, const std::function<void()>& play) {
        const double player0 = playerCpu();
        const double server0 = processCpuSeconds(server_);
        const double x0 = processCpuSeconds(x_);
        play();
        // A braced list is evaluated left to right, so the player is read first and the reading of
        // /proc that follows is not charged to it.
        return Share{(playerCpu() - player0) * 1000, (processCpuSeconds(server_) - server0) * 1000,
                     (processCpuSeconds(x_) - x0) * 1000};
    }

private:
    qint64 server_;
    qint64 x_;
};

void runQuietly(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // There is no time limit, because the caller's measure must span the whole playback and the
    // child's CPU time counts only once it has ended.
    process.waitForFinished(-1);
}


}  // namespace

void reportQuiet(const QuietRig& rig, const QStringList& files, int rounds) {
    // 0 when the variable is unset or not a number; the server's figures then read 0.
    const qint64 server = qEnvironmentVariableIntValue("TELLWICK_PULSE_PID");
    const qint64 x = xServerPid();
    ShareMeter meter(server, x);
    std::printf("Quiet around a message (the sound server %s, the X server %s):\n",
                server > 0 ? "found" : "NOT FOUND", x > 0 ? "found" : "not found");

    // In per cent of one core.
    const auto idleServer = [&] {
        // 5000 ms of CPU in these 5000 ms would be 100 per cent, hence the 50: 25 ms gives 0.5.
        return meter.measure([] { return 0.0; }, [] { runEventsFor(5000); }).server / 50;
    };
    runEventsFor(3000);  // whatever ran before has ended
    const double serverBefore = idleServer();

    std::printf(
        "  CPU over a run of three 3 s files, ms, player + sound server + X server = all three "
        "(program: a scheduled run):\n");
    std::printf("  %-6s %-26s %-26s %-26s %-28s %s\n", "round", "tellwick, main minimised",
                "tellwick, main shown", "paplay", "floor (Qt + libpulse)",
                "figures painted, as long");
    std::vector<double> minimisedAll, shownAll, paplayAll, minimisedAlone, shownAlone,
        paplayAlone, floorAlone, paintingAll, paintingAlone, wakes;
    PaintingFloor painting;
    double runSeconds = 0;
    const QString self = QCoreApplication::applicationFilePath();
    const auto measureMs = [&](const std::function<double()>& playerCpu,
                               const std::function<void()>& play) {
        return meter.measure(playerCpu, play);
    };
    const auto msText = [](const Share& s) {
        return QStringLiteral("%1 + %2 + %3 = %4")
            .arg(s.player, 0, 'f', 1)
            .arg(s.server, 0, 'f', 1)
            .arg(s.x, 0, 'f', 1)
            .arg(s.player + s.server + s.x, 0, 'f', 1);
    };
    const auto all = [](const Share& s) { return s.player + s.server + s.x; };
    for (int round = 1; round <= rounds; ++round) {
        Share ours[2];
        // Minimised goes first, and its run sets runSeconds, the length the painting floor copies
        // later in the round.
        for (const bool minimised : {true, false}) {
            rig.setMainMinimised(minimised);
            const qint64 wakes0 = threadWakesNamed("tellwick-sound");
            const SteadyClock::time_point runStart = SteadyClock::now();
            ours[minimised ? 0 : 1] = measureMs(selfCpuSeconds, [&] { rig.runNow(); });
            if (minimised) {
                runSeconds = secondsSince(runStart);
                // Wakes a second, taken from the minimised run alone: 30 wakes over 10 s give 3.
                wakes.push_back(static_cast<double>(threadWakesNamed("tellwick-sound") - wakes0) /
                                runSeconds);
            }
            // Lies outside the measures, so that work lingering from one player has time to end
            // before the next is measured.
            runEventsFor(1500);
        }
        // One process per file, so paplay's share holds a start-up for each file, while the floor
        // below starts once for all of them.
        const Share paplay = measureMs(childrenCpuSeconds, [&] {
            for (const QString& file : files) runQuietly(QStringLiteral("paplay"), {file});
        });
        runEventsFor(1500);
        const Share floor = measureMs(childrenCpuSeconds, [&] {
            runQuietly(self, QStringList{QStringLiteral("--floor")} + files);
        });
        runEventsFor(1500);
        // As long as the program's run, in this process as the run is.
        painting.show();
        const Share figures = measureMs(selfCpuSeconds, [&] { painting.refreshFor(runSeconds); });
        painting.hide();
        runEventsFor(500);
        minimisedAll.push_back(all(ours[0]));
        shownAll.push_back(all(ours[1]));
        paplayAll.push_back(all(paplay));
        minimisedAlone.push_back(ours[0].player);
        shownAlone.push_back(ours[1].player);
        paplayAlone.push_back(paplay.player);
        floorAlone.push_back(floor.player);
        paintingAll.push_back(all(figures));
        paintingAlone.push_back(figures.player);
        std::printf("  %-6d %-26s %-26s %-26s %-28s %s\n", round, qPrintable(msText(ours[0])),
                    qPrintable(msText(ours[1])), qPrintable(msText(paplay)),
                    qPrintable(msText(floor)), qPrintable(msText(figures)));
        std::fflush(stdout);
    }
    std::printf(
        "  median, all three: tellwick %.1f ms (main minimised), %.1f ms (shown), paplay %.1f ms "
        "(target: tellwick at most 85 ms); the player alone: tellwick %.1f ms, %.1f ms, paplay "
        "%.1f ms (target at most 45 ms), floor %.1f ms\n",
        median(minimisedAll), median(shownAll), median(paplayAll), median(minimisedAlone),
        median(shownAlone), median(paplayAlone), median(floorAlone));
    std::printf(
        "  a bare Qt window painting four figures ten times a second, as long as a run: all "
        "three %.1f ms, the window alone %.1f ms\n",
        median(paintingAll), median(paintingAlone));
    rig.setMainMinimised(false);
    // The same in the middle of one long file, where only the requests wake the thread.
    double steadyWakes = 0;
    QTemporaryDir dir;
    const QString longFile = dir.filePath(QStringLiteral("ten.wav"));
    if (tone::writeToneFile(longFile, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2,
                            {tone::kFrequencies[0], 10000})) {
        rig.sound.close();
        rig.sound.setFileName(longFile);
        rig.sound.open();
        rig.sound.play();
        // Passes over the first second; the 8 s counted next end about 9 s into the 10 s file, so
        // neither its start nor its end is among them.
        runEventsFor(1000);
        const qint64 wakes0 = threadWakesNamed("tellwick-sound");
        runEventsFor(8000);
        steadyWakes = static_cast<double>(threadWakesNamed("tellwick-sound") - wakes0) / 8.0;
        rig.sound.close();
    }
    std::printf(
        "  the sound thread's wakes: %.1f a second over a run (files started and ended "
        "included), %.1f in the middle of a 10 s file (target at most 6)\n",
        median(wakes), steadyWakes);

    // The streams left 1 s after the sound of each kind of playback is over.
    const auto streamsAfter = [&](const std::function<void()>& play, int soundLeftMs) {
        play();
        // soundLeftMs covers sound still playing when play() returns, and the 1000 is the second
        // after it: with 2500, the streams are counted 3.5 s after the return.
        runEventsFor(soundLeftMs + 1000);
        return tw::test::ourStreams().size();
    };
    const qsizetype afterRun = streamsAfter([&] { rig.runNow(); }, 0);
    // Stopped 500 ms in, a 3 s file can still have 2.5 s to play, hence the 2500. The timer is set
    // before runNow so that it can fire while the run is under way.
    const qsizetype afterStop = streamsAfter(
        [&] {
            // A guarded action early in the play pass: the file sounding plays on to its end.
            QTimer::singleShot(500, &rig.main, [&] { rig.state.StopReq = rig.state.Playing; });
            rig.runNow();
        },
        2500);
    const qsizetype afterTest = streamsAfter(
        [&] {
            // The click comes from the event loop, and ended turns true once m2m_Click returns.
            // The lambda holds ended by reference, so the loop below must not leave this scope
            // earlier.
            bool ended = false;
            QTimer::singleShot(0, &rig.main, [&] {
                rig.main.m2m_Click(1);
                ended = true;
            });
            while (!ended) runEventsFor(100);
        },
        0);
    const qsizetype afterPreview = streamsAfter(
        [&] {
            // The handler is given no row, so the list's current row is set first.
            rig.settei.ui.SList->setCurrentRow(0);
            rig.settei.SList_DblClick();
        },
        3000);
    std::printf(
        "  streams of the program's 1 s after the sound: a scheduled run %lld, a stopped run "
        "%lld, a test playback %lld, a preview %lld (target 0)\n",
        static_cast<long long>(afterRun), static_cast<long long>(afterStop),
        static_cast<long long>(afterTest), static_cast<long long>(afterPreview));

    // The streams the server makes for a test playback of the files, and the most there are
    // at once, next to paplay's for the same files, one after the other.
    const auto streamsMade = [&](const std::function<void()>& play) {
        tw::test::SinkInputEvents events;
        // A pair of -1 in the printed line means that the events could not be watched; play() is
        // then not run at all.
        if (!events.start()) return std::pair{-1, -1};
        play();
        for (int waited = 0; waited < 5000; waited += 100) {
            events.update();
            // Ends once streams have been seen and none is left; made() > 0 keeps it from stopping
            // before the first event has arrived. After 5000 ms of waiting the counts so far are
            // returned as they are.
            if (events.made() > 0 && events.now() == 0) break;
            runEventsFor(100);
        }
        return std::pair{events.made(), events.mostAtOnce()};
    };
    const auto [oursMade, oursAtOnce] = streamsMade([&] {
        bool ended = false;
        QTimer::singleShot(0, &rig.main, [&] {
            rig.main.m2m_Click(1);
            ended = true;
        });
        while (!ended) runEventsFor(100);
    });
    const auto [paplayMade, paplayAtOnce] = streamsMade([&] {
        for (const QString& file : files) runQuietly(QStringLiteral("paplay"), {file});
    });
    std::printf(
        "  streams made for a test playback of the %lld files: tellwick %d, at most %d at once; "
        "paplay %d, at most %d at once\n",
        static_cast<long long>(files.size()), oursMade, oursAtOnce, paplayMade, paplayAtOnce);

    runEventsFor(1000);
    // The same 5 s reading as serverBefore, so the two compare directly: 0.50 before and 0.80
    // after would mean 15 ms more CPU in 5 s.
    const double serverAfter = idleServer();
    std::printf(
        "  the sound server while the program is idle (5 s): %.2f %% before the runs, %.2f %% "
        "after them\n",
        serverBefore, serverAfter);
    std::fflush(stdout);
}

}  // namespace tw::bench
