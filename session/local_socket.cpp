/*
 * Carries single lines between a later start and the running program over a Unix socket. The
 * client connects, writes its bytes and waits for a line break as the answer; each wait is bound
 * by a time limit. The server binds a path, accepts peers of its own user and gathers each one's
 * bytes until a line is whole, then answers and emits it. It never blocks: socket notifiers call
 * acceptAll and readFrom from the event loop, and unfinished lines stay with their connection
 * between calls.
 */
#include "session/local_socket.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tw {
namespace {

// Room for the answers of many starts at once; a start that finds it full waits its turn.
constexpr int kBacklog = 64;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The limit counts encoded bytes, not characters. The name must be shorter than sun_path so that a
// NUL of the zeroed address still ends it: with Linux's 108 bytes, 107 is the longest.
std::optional<sockaddr_un> addressOf(const QString& path, QString& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof address.sun_path) {
        error = QStringLiteral("the path is too long for a socket");
        return std::nullopt;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    return address;
}

const sockaddr* asSocketAddress(const sockaddr_un& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

// Waits until the descriptor is ready for `events`; false when the time is up first.
bool waitFor(int descriptor, short events, const QDeadlineTimer& deadline) {
    // The remaining time is worked out anew on each round, so signals that interrupt poll() do not
    // lengthen the wait. A hang-up or an error also counts as ready; the caller learns of it from
    // its next send or recv.
    for (;;) {
        pollfd watched{descriptor, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(deadline.remainingTime()));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

}  // namespace

// The kernel records these credentials when the connection is made, so the peer cannot claim
// another user in what it sends.
std::optional<uid_t> socketPeerUser(int descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return std::nullopt;
    }
    return peer.uid;
}

LocalClientSocket::Connect LocalClientSocket::connectTo(const QString& path, int timeoutMs,
                                                        QString& error) {
    const std::optional<sockaddr_un> address = addressOf(path, error);
    if (!address) return Connect::Failed;
    socket_ = FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket_.isOpen()) {
        error = systemError(errno);
        return Connect::Failed;
    }
    // A listener whose queue is full keeps the connection waiting up to this time.
    const timeval limit{timeoutMs / 1000, static_cast<suseconds_t>(timeoutMs % 1000) * 1000};
    ::setsockopt(socket_.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int result = 0;
    do {
        result = ::connect(socket_.get(), asSocketAddress(*address), sizeof *address);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return Connect::Connected;
    // Kept before the socket is closed, as closing may change errno.
    const int cause = errno;
    socket_ = FileDescriptor();
    // Either the name does not exist, or it exists but nobody listens on it. `error` stays
    // untouched, as having no server is an expected result.
    if (cause == ENOENT || cause == ECONNREFUSED) return Connect::NoServer;
    error = systemError(cause);
    return Connect::Failed;
}

bool LocalClientSocket::writeAll(const QByteArray& bytes, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the bytes, so `sent` marks where to go on. MSG_DONTWAIT
        // leaves the waiting to poll() and the one deadline for the whole write, and MSG_NOSIGNAL
        // turns a vanished reader into an error instead of a SIGPIPE.
        const ssize_t written =
            ::send(socket_.get(), bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent),
                   MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0) {
            sent += written;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(socket_.get(), POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool LocalClientSocket::waitForLine(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (!waitFor(socket_.get(), POLLIN, deadline)) return false;
        char buffer[256];
        const ssize_t got = ::recv(socket_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        // Only the arrival of a line break matters; the bytes themselves are thrown away, so a
        // piece without one need not be kept.
        if (got > 0 && std::memchr(buffer, '\n', static_cast<size_t>(got)) != nullptr) {
            return true;
        }
        if (got == 0) return false;
        if (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    }
}

struct LocalLineServer::Connection {
    FileDescriptor socket;
    // Goes before the socket is closed.
    std::unique_ptr<QSocketNotifier> readable;
    // What has come of a line that has not ended yet.
    QByteArray pending;
};

LocalLineServer::LocalLineServer(qsizetype maxLineBytes, QObject* parent)
    : QObject(parent), maxLineBytes_(maxLineBytes) {}

// path_ is set only once bind() has succeeded, so a server that found the address in use does not
// remove another program's name.
LocalLineServer::~LocalLineServer() {
    if (!path_.isEmpty()) {
        ::unlink(QFile::encodeName(path_).constData());
    }
    // The notifier must go while the descriptor it watches is still open.
    incoming_.reset();
    connections_.clear();
}

LocalLineServer::Listen LocalLineServer::listen(const QString& path, QString& error) {
    const std::optional<sockaddr_un> address = addressOf(path, error);
    if (!address) return Listen::Failed;
    FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener.isOpen()) {
        error = systemError(errno);
        return Listen::Failed;
    }
    if (::bind(listener.get(), asSocketAddress(*address), sizeof *address) != 0) {
        const int cause = errno;
        // A name left behind by a program that ended without removing it gives this too, so it
        // does not prove that anyone listens.
        if (cause == EADDRINUSE) return Listen::AddressInUse;
        error = systemError(cause);
        return Listen::Failed;
    }
    // The name is this program's from here on, and goes with it.
    path_ = path;
    // Only the user may connect, whatever the umask made of the name.
    if (::chmod(address->sun_path, S_IRUSR | S_IWUSR) != 0 ||
        ::listen(listener.get(), kBacklog) != 0) {
        error = systemError(errno);
        return Listen::Failed;
    }
    listener_ = std::move(listener);
    incoming_ = std::make_unique<QSocketNotifier>(listener_.get(), QSocketNotifier::Read);
    connect(incoming_.get(), &QSocketNotifier::activated, this, &LocalLineServer::acceptAll);
    return Listen::Listening;
}

void LocalLineServer::acceptAll() {
    // One activation may stand for several waiting starts; the loop ends when the non-blocking
    // accept finds no more.
    for (;;) {
        FileDescriptor peer(
            ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!peer.isOpen()) {
            if (errno == EINTR) continue;
            return;
        }
        const std::optional<uid_t> user = socketPeerUser(peer.get());
        if (!user || *user != ::getuid()) {
            emit otherUserRefused();
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->readable =
            std::make_unique<QSocketNotifier>(peer.get(), QSocketNotifier::Read);
        connection->socket = std::move(peer);
        // The pointer stays good while the list grows, as the list holds only the owning pointers
        // and the Connection itself does not move.
        Connection* added = connection.get();
        connections_.push_back(std::move(connection));
        connect(added->readable.get(), &QSocketNotifier::activated, this,
                [this, added] { readFrom(*added); });
    }
}

void LocalLineServer::readFrom(Connection& connection) {
    for (;;) {
        char buffer[4096];
        const ssize_t got = ::recv(connection.socket.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            connection.pending.append(buffer, got);
            // Whole lines are taken out first, so the size checked next is that of the unfinished
            // line alone.
            handOverLines(connection);
            // A line longer than any request never ends; it is not gathered up, however fast
            // the other end keeps sending.
            if (connection.pending.size() > maxLineBytes_) {
                emit overlongLineRefused(connection.pending.size());
                drop(connection);
                return;
            }
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // All that came has been read; an unfinished line waits in `pending` for the next
        // activation.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // The other end has gone (or failed): what it sent whole was handed over before.
        drop(connection);
        return;
    }
}

void LocalLineServer::handOverLines(Connection& connection) {
    qsizetype end = 0;
    // One read may hold several lines or end within one: "a\nb\nc" hands over "a" and "b" and
    // leaves "c".
    while ((end = connection.pending.indexOf('\n')) >= 0) {
        const QByteArray line = connection.pending.left(end);
        connection.pending.remove(0, end + 1);
        // The later start waits for this answer, and ends once it has it.
        ::send(connection.socket.get(), "\n", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        emit lineReceived(line);
    }
}

// Destroys the connection, so a caller must not touch its reference afterwards. An unfinished line
// is lost with it.
void LocalLineServer::drop(const Connection& connection) {
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [&](const auto& each) { return each.get() == &connection; });
    if (found == connections_.end()) return;
    // The notifier whose signal is being handled goes once that is over.
    QSocketNotifier* readable = (*found)->readable.release();
    // Disabled before the erase below closes the descriptor, whose number the system may soon give
    // to another file. As a child of the server, the notifier is freed even if the event loop
    // never gets to the deferred deletion.
    readable->setEnabled(false);
    readable->setParent(this);
    readable->deleteLater();
    connections_.erase(found);
}

}  // namespace tw
