#include "bench/delivery/startup_probe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace tw::bench {
namespace {

using SteadyClock = std::chrono::steady_clock;

// xcb_connect returns an object even on failure, and that too must be disconnected; the deleter
// covers every return.
struct XcbDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// Waits for a window to be mapped on the root window, up to the deadline; gives the window.
std::optional<xcb_window_t> waitForMap(xcb_connection_t* x, SteadyClock::time_point deadline) {
    pollfd watched{xcb_get_file_descriptor(x), POLLIN, 0};
    while (SteadyClock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            std::optional<xcb_window_t> mapped;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                mapped = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            }
            std::free(event);
            if (mapped) return mapped;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (poll(&watched, 1, static_cast<int>(std::max<qint64>(1, left.count()))) < 0) {
            return std::nullopt;
        }
        if (xcb_connection_has_error(x) != 0) return std::nullopt;
    }
    return std::nullopt;
}

// The size of a window's _NET_WM_ICON, asked for none of its content.
int iconBytes(xcb_connection_t* x, xcb_window_t window) {
    static constexpr char kName[] = "_NET_WM_ICON";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof(kName) - 1, kName), nullptr),
        &std::free);
    if (!atom) return 0;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> icon(
        xcb_get_property_reply(
            x, xcb_get_property(x, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 0), nullptr),
        &std::free);
    return icon ? static_cast<int>(icon->bytes_after) : 0;
}

// The CPU time, in milliseconds, of a process's threads so far: the scheduler's count to the
// nanosecond (the clock ticks of /proc/PID/stat are 10 ms, a quarter of a start-up).
double threadsCpuMs(pid_t pid) {
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (!schedstat.open(QIODevice::ReadOnly)) continue;
        total += static_cast<double>(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e6;
    }
    return total;
}

// Waits until the process has used less than `share` of one core for a while: its start-up
// done, the first paints and whatever it does once its window is there included (the clock
// tick of an idle program goes on, and stays under the share). Gives the CPU up to then.
double waitUntilIdle(pid_t pid, std::chrono::milliseconds quiet, double share,
                     std::chrono::seconds limit) {
    const SteadyClock::time_point deadline = SteadyClock::now() + limit;
    double before = threadsCpuMs(pid);
    while (SteadyClock::now() < deadline) {
        std::this_thread::sleep_for(quiet);
        const double now = threadsCpuMs(pid);
        if (now - before < share * static_cast<double>(quiet.count())) return now;
        before = now;
    }
    return before;
}

struct Spawned {
    pid_t pid = -1;
    SteadyClock::time_point start;
    std::optional<xcb_window_t> mapped;
    SteadyClock::time_point shown;
};

// Starts the command, its output thrown away, and waits for its first window to be mapped.
std::optional<Spawned> spawnAndWaitForMap(xcb_connection_t* x, const QStringList& command,
                                          std::chrono::seconds limit) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    std::vector<QByteArray> words;
    words.reserve(static_cast<size_t>(command.size()));
    for (const QString& word : command) words.push_back(QFile::encodeName(word));
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Spawned spawned;
    spawned.start = SteadyClock::now();
    const int failed = posix_spawnp(&spawned.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return std::nullopt;
    spawned.mapped = waitForMap(x, spawned.start + limit);
    spawned.shown = SteadyClock::now();
    return spawned;
}

}  // namespace

std::optional<Startup> measureStartup(const QStringList& command) {
    std::unique_ptr<xcb_connection_t, XcbDisconnect> x(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(x.get()) != 0) return std::nullopt;
    const std::optional<Spawned> spawned =
        spawnAndWaitForMap(x.get(), command, std::chrono::seconds(10));
    if (!spawned) return std::nullopt;
    const double cpu = threadsCpuMs(spawned->pid);
    const double settledCpu =
        waitUntilIdle(spawned->pid, std::chrono::milliseconds(300), 0.002, std::chrono::seconds(5));
    const int icon = spawned->mapped ? iconBytes(x.get(), *spawned->mapped) : 0;
    kill(spawned->pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(spawned->pid, &status, 0, &usage);
    if (!spawned->mapped) return std::nullopt;
    Startup result;
    result.shownMs = std::chrono::duration<double, std::milli>(spawned->shown - spawned->start).count();
    result.cpuMs = cpu;
    result.settledCpuMs = settledCpu;
    result.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    result.iconBytes = icon;
    return result;
}

std::optional<double> countStartupInstructions(const QStringList& command, bool untilIdle) {
    std::unique_ptr<xcb_connection_t, XcbDisconnect> x(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(x.get()) != 0) return std::nullopt;
    QTemporaryDir dir;
    const QString counts = dir.filePath(QStringLiteral("callgrind.out"));
    const QStringList underCallgrind =
        QStringList{QStringLiteral("valgrind"), QStringLiteral("--tool=callgrind"),
                    QStringLiteral("--callgrind-out-file=") + counts} +
        command;
    const std::optional<Spawned> spawned =
        spawnAndWaitForMap(x.get(), underCallgrind, std::chrono::seconds(120));
    if (!spawned) return std::nullopt;
    // Under callgrind an idle program's clock tick costs some fifty times as much.
    if (untilIdle) {
        waitUntilIdle(spawned->pid, std::chrono::milliseconds(1000), 0.05,
                      std::chrono::seconds(60));
    }
    // Neither program handles SIGUSR1: the process ends where it stands, and callgrind writes
    // what it counted.
    kill(spawned->pid, SIGUSR1);
    int status = 0;
    waitpid(spawned->pid, &status, 0);
    if (!spawned->mapped) return std::nullopt;
    QFile file(counts);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("summary:") || line.startsWith("totals:")) {
            return line.mid(line.indexOf(':') + 1).trimmed().toDouble();
        }
    }
    return std::nullopt;
}

}  // namespace tw::bench
