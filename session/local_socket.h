#pragma once

#include "core/regular_file.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <sys/types.h>

#include <list>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace tw {

// The Unix stream sockets two starts of the program meet on where there is no session bus:
// the few calls of the system they need, which spare every start the loading of a network
// library (and the Kerberos libraries it brings) that a bus session never uses.

// The user at the other end of a connected socket, as the kernel saw it connect or listen.
std::optional<uid_t> socketPeerUser(int descriptor);

// A later start's end: connects, sends its request and waits for the answer, each within a
// time, without an event loop.
class LocalClientSocket {
public:
    enum class Connect {
        Connected,
        NoServer,  // nothing there, or nobody listening: a socket left behind, a plain file
        Failed,    // something else (`error` says what)
    };

    Connect connectTo(const QString& path, int timeoutMs, QString& error);
    int descriptor() const { return socket_.get(); }
    // Sends every byte, or gives up at the time.
    bool writeAll(const QByteArray& bytes, int timeoutMs);
    // Waits for a line break from the other end; false when it ends first or the time is up.
    bool waitForLine(int timeoutMs);

private:
    FileDescriptor socket_;
};

// The first program's end: listens on a socket only its user may open, takes connections
// of that user alone and hands over each line they send, answering each with a line break.
class LocalLineServer final : public QObject {
    Q_OBJECT

public:
    enum class Listen {
        Listening,
        AddressInUse,  // something is at the path already
        Failed,        // `error` says why
    };

    explicit LocalLineServer(qsizetype maxLineBytes, QObject* parent = nullptr);
    // The socket's name goes first, then the socket: a start that finds no name finds no one.
    ~LocalLineServer() override;

    Listen listen(const QString& path, QString& error);

signals:
    void lineReceived(const QByteArray& line);
    void otherUserRefused();
    // A connection sent this many bytes without ending a line, more than any request.
    void overlongLineRefused(qsizetype bytes);

private:
    struct Connection;

    void acceptAll();
    void readFrom(Connection& connection);
    void handOverLines(Connection& connection);
    void drop(const Connection& connection);

    qsizetype maxLineBytes_;
    QString path_;
    FileDescriptor listener_;
    std::unique_ptr<QSocketNotifier> incoming_;
    std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace tw
