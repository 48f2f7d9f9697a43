#include "session/local_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

using namespace tw;

namespace {

constexpr qsizetype kMaxLine = 100;

// A later start's end as raw as it can be: the test decides every byte and when it goes.
class RawClient {
public:
    explicit RawClient(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    ~RawClient() { ::close(fd_); }

    bool connected() const { return connected_; }

    // As much of `bytes` as the socket takes without waiting.
    qsizetype sendWithoutWaiting(const QByteArray& bytes) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t written = ::send(fd_, bytes.constData() + sent,
                                           static_cast<size_t>(bytes.size() - sent),
                                           MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written <= 0) break;
            sent += written;
        }
        return sent;
    }

    // Reads what has come; true once the other end has closed.
    bool readWhatCame() {
        char buffer[512];
        for (;;) {
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                received_.append(buffer, got);
                continue;
            }
            return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }
    const QByteArray& received() const { return received_; }

private:
    int fd_;
    bool connected_ = false;
    QByteArray received_;
};

}  // namespace

class TestLocalSocket : public QObject {
    Q_OBJECT

private slots:
    void init();
    void linesAreHandedOverWholeAndAnswered_data();
    void linesAreHandedOverWholeAndAnswered();
    void aLineThatNeverEndsIsRefusedWithoutBeingGatheredUp();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

void TestLocalSocket::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    path_ = dir_->filePath(QStringLiteral("s"));
}

void TestLocalSocket::linesAreHandedOverWholeAndAnswered_data() {
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::newRow("one line") << QByteArrayList{"/a.twl\n"} << QByteArrayList{"/a.twl"};
    QTest::newRow("a line in pieces")
        << QByteArrayList{"/a", ".t", "wl\n"} << QByteArrayList{"/a.twl"};
    QTest::newRow("two lines at once")
        << QByteArrayList{"/a\n/b\n"} << QByteArrayList{"/a", "/b"};
    QTest::newRow("a line as long as any request")
        << QByteArrayList{QByteArray(kMaxLine, 'x') + '\n'} << QByteArrayList{QByteArray(kMaxLine, 'x')};
}

void TestLocalSocket::linesAreHandedOverWholeAndAnswered() {
    QFETCH(QByteArrayList, pieces);
    QFETCH(QByteArrayList, lines);
    LocalLineServer server(kMaxLine);
    QString error;
    QCOMPARE(server.listen(path_, error), LocalLineServer::Listen::Listening);
    QSignalSpy received(&server, &LocalLineServer::lineReceived);
    QSignalSpy refused(&server, &LocalLineServer::overlongLineRefused);

    RawClient client(path_);
    QVERIFY(client.connected());
    for (const QByteArray& piece : std::as_const(pieces)) {
        QCOMPARE(client.sendWithoutWaiting(piece), piece.size());
        // The server may read a piece before the next is sent.
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(received.count(), lines.size());
    QByteArrayList got;
    for (const QList<QVariant>& each : std::as_const(received)) got << each.first().toByteArray();
    QCOMPARE(got, lines);
    // One answer for each line, which is what a later start waits for before it ends.
    QTRY_VERIFY((client.readWhatCame(), client.received().size() == lines.size()));
    QCOMPARE(client.received(), QByteArray(lines.size(), '\n'));
    QCOMPARE(refused.count(), 0);
}

void TestLocalSocket::aLineThatNeverEndsIsRefusedWithoutBeingGatheredUp() {
    LocalLineServer server(kMaxLine);
    QString error;
    QCOMPARE(server.listen(path_, error), LocalLineServer::Listen::Listening);
    QSignalSpy received(&server, &LocalLineServer::lineReceived);
    QSignalSpy refused(&server, &LocalLineServer::overlongLineRefused);

    // Far more than a line may hold is waiting in the socket before the server reads at all.
    RawClient flood(path_);
    QVERIFY(flood.connected());
    const qsizetype sent = flood.sendWithoutWaiting(QByteArray(qsizetype{64} * 1024, 'x'));
    QVERIFY2(sent > 16 * kMaxLine, qPrintable(QString::number(sent)));
    QTRY_COMPARE(refused.count(), 1);
    // It stopped reading once the line was too long, not once the sender paused.
    QVERIFY2(refused.first().first().toLongLong() <= kMaxLine + 4096,
             qPrintable(refused.first().first().toString()));
    // The connection is closed on the sender.
    QTRY_VERIFY(flood.readWhatCame());
    QCOMPARE(received.count(), 0);

    // The server goes on serving the next start.
    RawClient next(path_);
    QVERIFY(next.connected());
    QCOMPARE(next.sendWithoutWaiting("/a.twl\n"), 7);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toByteArray(), QByteArray("/a.twl"));
}

QTEST_GUILESS_MAIN(TestLocalSocket)
#include "test_local_socket.moc"
