#include "session/win/pipe_single_instance.h"

#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <utility>
#include <vector>

namespace tw {
namespace {

// A running program answers at once (its open command runs afterwards); one that does not
// answer in this time is taken as hung, and the new start runs by itself.
constexpr int kAnswerMs = 10000;
// The first program may hold the mutex a moment before its pipe is served.
constexpr int kConnectMs = 2000;
constexpr int kRetryMs = 50;

void warn(const QString& text) {
    std::fprintf(stderr, "tellwick: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString userSid() {
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) == 0) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    QString sid;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) != 0) {
        wchar_t* text = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid,
                                   &text) != 0) {
            sid = QString::fromWCharArray(text);
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return sid;
}

}  // namespace

PipeSingleInstance::PipeSingleInstance(QString name, QObject* parent)
    : SessionInstance(parent), name_(std::move(name)) {}

PipeSingleInstance::~PipeSingleInstance() {
    if (server_ != nullptr) server_->close();
    if (mutex_ != nullptr) CloseHandle(mutex_);
}

QString PipeSingleInstance::defaultName() {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    const QString sid = userSid();
    return QStringLiteral("tellwick-%1-%2")
        .arg(sid.isEmpty() ? qEnvironmentVariable("USERNAME") : sid)
        .arg(session);
}

PipeSingleInstance::Role PipeSingleInstance::claim(const QString& file) {
    // "Local\" is the session's own namespace.
    const std::wstring mutexName = QString(QStringLiteral("Local\\") + name_).toStdWString();
    mutex_ = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    const bool taken = mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    if (mutex_ == nullptr) {
        warn(QStringLiteral("no instance mutex (error %1)").arg(GetLastError()));
    }
    if (taken) {
        CloseHandle(mutex_);
        mutex_ = nullptr;
        if (handOver(file)) return Role::HandedOver;
        warn(QStringLiteral("the running Tellwick did not answer"));
        return Role::Alone;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &PipeSingleInstance::accept);
    if (!server_->listen(name_)) {
        warn(QStringLiteral("no pipe ") + name_ + QStringLiteral(": ") + server_->errorString());
        return Role::Alone;
    }
    return Role::First;
}

bool PipeSingleInstance::handOver(const QString& file) {
    QLocalSocket socket;
    const QDeadlineTimer connectBy(kConnectMs);
    for (;;) {
        socket.connectToServer(name_);
        if (socket.waitForConnected(kConnectMs)) break;
        if (connectBy.hasExpired()) return false;
        QThread::msleep(kRetryMs);
    }
    // Percent-encoded, so that a line break in a file name cannot end the line.
    socket.write(QUrl::toPercentEncoding(file) + '\n');
    if (!socket.waitForBytesWritten(kAnswerMs)) return false;
    // The running program acknowledges with one line once it has the request.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerMs)) return false;
    }
    return true;
}

void PipeSingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            const QString file =
                QString::fromUtf8(QByteArray::fromPercentEncoding(socket->readLine().trimmed()));
            socket->write("\n");
            socket->flush();
            QMetaObject::invokeMethod(
                this, [this, file] { emit openRequested(file, QString(), QString()); }, Qt::QueuedConnection);
        });
    }
}

}  // namespace tw
