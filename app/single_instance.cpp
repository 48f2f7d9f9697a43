#include "app/single_instance.h"

#include <unistd.h>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <utility>

namespace tw {
namespace {

const QString kInterface = QStringLiteral("io.github.tellwick.tellwick.Instance");
// A running program answers at once (its open command runs afterwards); one that does not
// answer in this time is taken as hung, and the new start runs by itself.
constexpr int kAnswerMs = 10000;
constexpr int kConnectMs = 2000;

void warn(const QString& text) {
    std::fprintf(stderr, "tellwick: %s\n", qPrintable(text));
}

}  // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QString socketPath, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (server_ != nullptr) {
        server_->close();
    }
}

QString SingleInstance::defaultSocketPath() {
    // The runtime folder is the user's session's own; without one, a name with the user's id.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) {
        return QDir(runtime).filePath(QStringLiteral("tellwick-instance"));
    }
    return QDir::temp().filePath(QStringLiteral("tellwick-instance-%1").arg(getuid()));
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
                                                       QStringLiteral("Open"));
    call << file;
    // Dispatches this process's own events meanwhile; it has no windows yet.
    const QDBusMessage answer = bus_.call(call, QDBus::BlockWithGui, kAnswerMs);
    if (answer.type() == QDBusMessage::ReplyMessage) {
        return Role::HandedOver;
    }
    warn(QStringLiteral("the running Tellwick did not answer: ") + answer.errorMessage());
    return Role::Alone;
}

SingleInstance::Role SingleInstance::claimLocally(const QString& file) {
    if (handOverLocally(file)) {
        return Role::HandedOver;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptLocal);
    if (server_->listen(socketPath_)) {
        return Role::First;
    }
    // Nobody answered on the socket: a program that ended without removing it left it behind.
    QLocalServer::removeServer(socketPath_);
    if (server_->listen(socketPath_)) {
        return Role::First;
    }
    warn(QStringLiteral("no session bus, and no local socket at ") + socketPath_ +
         QStringLiteral(": ") + server_->errorString());
    return Role::Alone;
}

bool SingleInstance::handOverLocally(const QString& file) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectMs)) {
        return false;
    }
    // Percent-encoded, so that a line break in a file name cannot end the line.
    socket.write(QUrl::toPercentEncoding(file) + '\n');
    if (!socket.waitForBytesWritten(kAnswerMs)) {
        return false;
    }
    // The running program acknowledges with one line once it has the request.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerMs)) {
            return false;
        }
    }
    return true;
}

void SingleInstance::acceptLocal() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                return;
            }
            const QString file =
                QString::fromUtf8(QByteArray::fromPercentEncoding(socket->readLine().trimmed()));
            socket->write("\n");
            socket->flush();
            Open(file);
        });
    }
}

void SingleInstance::Open(const QString& file) {
    QMetaObject::invokeMethod(
        this, [this, file] { emit openRequested(file); }, Qt::QueuedConnection);
}

}  // namespace tw
