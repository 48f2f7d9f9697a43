#include "session/program_ends.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

namespace tw {
namespace {

constexpr std::array<int, 3> kEndSignals{SIGTERM, SIGHUP, SIGINT};
// One program has one set of handlers; [0] is written by them, [1] read by the notifier.
std::array<int, 2> signalSockets{-1, -1};

extern "C" void writeSignal(int number) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    if (::write(signalSockets[0], &byte, 1) != 1) {
        // Nothing can be done in a signal handler; a full socket already holds an end.
    }
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0,
                     signalSockets.data()) != 0) {
        return;  // the signals keep their default: they end the program, the record stays
    }
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::deliver);
    struct sigaction action {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kEndSignals) sigaction(number, &action, nullptr);
}

EndSignals::~EndSignals() {
    if (!notifier_) return;
    for (int number : kEndSignals) std::signal(number, SIG_DFL);
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets = {-1, -1};
}

void EndSignals::deliver() {
    unsigned char byte = 0;
    while (::read(signalSockets[1], &byte, 1) == 1) onSignal_(byte);
}

}  // namespace tw
