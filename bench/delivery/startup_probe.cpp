#include "bench/delivery/startup_probe.h"

#include <QFile>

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

namespace tw::bench {
namespace {

using SteadyClock = std::chrono::steady_clock;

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

}  // namespace

std::optional<Startup> measureStartup(const QString& program) {
    std::unique_ptr<xcb_connection_t, XcbDisconnect> x(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(x.get()) != 0) return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.get(), root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x.get());

    const QByteArray path = QFile::encodeName(program);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    const SteadyClock::time_point start = SteadyClock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return std::nullopt;
    const std::optional<xcb_window_t> mapped = waitForMap(x.get(), start + std::chrono::seconds(10));
    const SteadyClock::time_point shown = SteadyClock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int icon = mapped ? iconBytes(x.get(), *mapped) : 0;
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!mapped) return std::nullopt;
    Startup result;
    result.shownMs = std::chrono::duration<double, std::milli>(shown - start).count();
    result.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    result.iconBytes = icon;
    return result;
}

}  // namespace tw::bench
