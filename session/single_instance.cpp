#include "session/single_instance.h"

#include "session/file_hand_over_request.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QThread>
#include <cstdio>
#include <utility>

namespace tw {
namespace {

const QString kInterface = QStringLiteral("io.github.tellwick.tellwick.Instance");
// A running program answers at once (its open command runs afterwards); one that does not
// answer in this time is taken as hung, and the new start runs by itself.
constexpr int kAnswerMs = 10000;
constexpr int kConnectMs = 2000;
// How long a start waits for the program that holds the lock to begin listening: it took
// the lock a moment ago, or it hangs.
constexpr int kListenWaitMs = 5000;
constexpr int kListenPollMs = 20;

void warn(const QString& text) {
    std::fprintf(stderr, "tellwick: %s\n", qPrintable(text));
    std::fflush(stderr);
}

bool isOwnUser(int descriptor) {
    const std::optional<uid_t> peer = socketPeerUser(descriptor);
    return peer && *peer == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(QDBusConnection bus, std::optional<QString> socketFolder,
                               QObject* parent)
    : SessionInstance(parent), bus_(std::move(bus)), socketFolder_(std::move(socketFolder)) {}

SingleInstance::~SingleInstance() {
    // The socket goes first: a start that then finds the lock free finds no socket either.
    server_.reset();
}

SingleInstance::Role SingleInstance::claim(const QString& file) {
    return bus_.isConnected() ? claimOnBus(file) : claimLocally(file);
}

SingleInstance::Role SingleInstance::claimOnBus(const QString& file) {
    // The object comes first, so that whoever sees the name can already call it.
    if (!bus_.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
        warn(QStringLiteral("D-Bus: ") + bus_.lastError().message());
        return Role::Alone;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owned =
        bus_.interface()->registerService(kServiceName, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (owned.isValid() && owned.value() == QDBusConnectionInterface::ServiceRegistered) {
        return Role::First;
    }
    bus_.unregisterObject(kObjectPath);

    QDBusMessage call = QDBusMessage::createMethodCall(kServiceName, kObjectPath, kInterface,
                                                       QStringLiteral("OpenActivated"));
    call << file << tokens_.startupId << tokens_.activationToken;
    // Dispatches this process's own events meanwhile; it has no windows yet.
    QDBusMessage answer = bus_.call(call, QDBus::BlockWithGui, kAnswerMs);
    if (answer.type() == QDBusMessage::ErrorMessage &&
        answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
        // A running program of an older version, which knows no tokens.
        call = QDBusMessage::createMethodCall(kServiceName, kObjectPath, kInterface,
                                              QStringLiteral("Open"));
        call << file;
        answer = bus_.call(call, QDBus::BlockWithGui, kAnswerMs);
    }
    if (answer.type() == QDBusMessage::ReplyMessage) {
        return Role::HandedOver;
    }
    warn(QStringLiteral("the running Tellwick did not answer: ") + answer.errorMessage());
    return Role::Alone;
}

SingleInstance::Role SingleInstance::claimLocally(const QString& file) {
    if (!socketFolder_) {
        return Role::Alone;
    }
    const QDir folder(*socketFolder_);
    const QString socketPath = folder.filePath(kSocketName);
    const QString lockPath = folder.filePath(kLockName);
    const QDeadlineTimer giveUp(kListenWaitMs);
    for (;;) {
        switch (handOverLocally(socketPath, file)) {
            case Delivery::Delivered:
                return Role::HandedOver;
            case Delivery::Failed:
                return Role::Alone;
            case Delivery::NoServer:
                break;
        }
        // Two starts at once both find no server; only the one that takes the lock serves.
        if (takeLock(lockPath)) {
            return serveLocally(socketPath);
        }
        if (giveUp.hasExpired()) {
            warn(QStringLiteral("the running Tellwick holds %1 but does not listen; this program "
                                "runs on its own")
                     .arg(lockPath));
            return Role::Alone;
        }
        QThread::msleep(kListenPollMs);
    }
}

bool SingleInstance::takeLock(const QString& lockPath) {
    FileDescriptor lock(::open(QFile::encodeName(lockPath).constData(),
                               O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.isOpen() || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    lock_ = std::move(lock);
    return true;
}

SingleInstance::Role SingleInstance::serveLocally(const QString& socketPath) {
    server_ = std::make_unique<LocalLineServer>(kMaxHandOverRequestBytes);
    connect(server_.get(), &LocalLineServer::lineReceived, this, &SingleInstance::readRequest);
    connect(server_.get(), &LocalLineServer::otherUserRefused, this,
            [] { warn(QStringLiteral("refused a connection from another user")); });
    connect(server_.get(), &LocalLineServer::overlongLineRefused, this, [](qsizetype bytes) {
        warn(QStringLiteral("refused a hand-over: no line in %1 bytes").arg(bytes));
    });
    QString error;
    LocalLineServer::Listen listening = server_->listen(socketPath, error);
    // Whoever held the lock before has ended; a socket it left behind refused the connection
    // just now (a live one would have answered), so it can go.
    if (listening == LocalLineServer::Listen::AddressInUse) {
        ::unlink(QFile::encodeName(socketPath).constData());
        listening = server_->listen(socketPath, error);
    }
    if (listening == LocalLineServer::Listen::Listening) {
        return Role::First;
    }
    if (listening == LocalLineServer::Listen::AddressInUse) {
        error = QStringLiteral("the name is taken");
    }
    server_.reset();
    warn(QStringLiteral("no session bus, and no local socket at ") + socketPath +
         QStringLiteral(": ") + error);
    return Role::Alone;
}

SingleInstance::Delivery SingleInstance::handOverLocally(const QString& socketPath,
                                                         const QString& file) {
    LocalClientSocket socket;
    QString error;
    switch (socket.connectTo(socketPath, kConnectMs, error)) {
        case LocalClientSocket::Connect::Connected:
            break;
        case LocalClientSocket::Connect::NoServer:
            return Delivery::NoServer;
        case LocalClientSocket::Connect::Failed:
            warn(QStringLiteral("cannot reach the running Tellwick at ") + socketPath +
                 QStringLiteral(": ") + error);
            return Delivery::Failed;
    }
    // The folder is private, yet the file names must reach no one but this user.
    if (!isOwnUser(socket.descriptor())) {
        warn(QStringLiteral("the program listening at ") + socketPath +
             QStringLiteral(" is another user's; this program runs on its own"));
        return Delivery::Failed;
    }
    if (!socket.writeAll(encodeHandOverRequest(file), kAnswerMs)) {
        return Delivery::Failed;
    }
    // The running program acknowledges with one line once it has the request.
    if (!socket.waitForLine(kAnswerMs)) {
        warn(QStringLiteral("the running Tellwick did not answer at ") + socketPath);
        return Delivery::Failed;
    }
    return Delivery::Delivered;
}

void SingleInstance::readRequest(const QByteArray& line) {
    QString file;
    if (auto refused = parseHandOverRequest(line, file)) {
        warn(QStringLiteral("refused a hand-over: ") + refused->text);
        return;
    }
    requestOpen(file, LaunchTokens{});
}

void SingleInstance::Open(const QString& file) {
    OpenActivated(file, QString(), QString());
}

void SingleInstance::OpenActivated(const QString& file, const QString& startupId,
                                   const QString& activationToken) {
    if (auto refused = checkHandedOverFile(file)) {
        warn(QStringLiteral("refused a hand-over: ") + refused->text);
        if (calledFromDBus()) {
            sendErrorReply(QDBusError::InvalidArgs, refused->text);
        }
        return;
    }
    requestOpen(file, LaunchTokens{startupId, activationToken});
}

void SingleInstance::requestOpen(const QString& file, const LaunchTokens& tokens) {
    QMetaObject::invokeMethod(
        this,
        [this, file, tokens] { emit openRequested(file, tokens.startupId, tokens.activationToken); },
        Qt::QueuedConnection);
}

}  // namespace tw
