/*
 * Checks that of several starts one becomes the first program and the others hand their file to
 * it, over a D-Bus session bus or, without one, over a local socket in a private folder. A test
 * usually lets one SingleInstance claim the first role, watches its openRequested signal, and then
 * sends a request from a later start or a raw client. Starts that must run beside the first are
 * processes of this same executable, which main() tells apart by their arguments. Two helpers fork
 * a child that gives up root to act as another user; the tests that use them are skipped without
 * root.
 */
#include "session/file_hand_over_request.h"
#include "session/single_instance.h"
#include "session/single_instance_folder.h"
#include "stderr_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tw;
using tw::test::StderrCapture;

namespace {

// A running program of an older version: it knows only Open, without the launch tokens.
class OlderRunningProgram final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.tellwick.tellwick.Instance")

public:
    QStringList opened;

public slots:
    // Only slots marked as scriptable are exported under the flag this object is registered with;
    // without the mark the bus would not offer Open at all.
    Q_SCRIPTABLE void Open(const QString& file) { opened << file; }
};

// Serves as user id and as group id. Changing to it, or giving a folder to it, takes root.
constexpr uid_t kNobody = 65534;

sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The copied bytes bring no terminating zero; the struct was zeroed above, which ends the
    // name. Paths given here have to be shorter than sun_path.
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    return address;
}

// A listener of another user: bound at `path`, then listening as the user nobody (the
// kernel records the listener's user at listen()), acknowledging every line with a line
// break as a running program does, and passing on every byte it is sent.
class ForeignListener {
public:
    // Returns only when the child is listening, so a test may connect at once.
    explicit ForeignListener(const QString& path) {
        // `out` brings back what the child hears; `ready` carries a single byte once listen() has
        // succeeded.
        int out[2];
        int ready[2];
        if (::pipe(out) != 0 || ::pipe(ready) != 0) qFatal("pipe");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(path);
        // Bound before the fork, while still root: nobody could not create a socket in a folder of
        // mode 0700. The child inherits the bound descriptor.
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            qFatal("bind %s", qPrintable(path));
        }
        ::chmod(address.sun_path, 0777);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(out[0]);
            ::close(ready[0]);
            // The group goes first: once setuid() has given up root, setgid() would fail.
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::listen(fd, 8) != 0 ||
                ::write(ready[1], "L", 1) != 1) {
                ::_exit(1);
            }
            ::close(ready[1]);
            // Serves one connection after another until received() kills the process.
            for (;;) {
                const int peer = ::accept(fd, nullptr, nullptr);
                if (peer < 0) ::_exit(0);
                char buffer[4096];
                ssize_t got = 0;
                while ((got = ::read(peer, buffer, sizeof buffer)) > 0) {
                    if (::write(out[1], buffer, static_cast<size_t>(got)) != got) ::_exit(1);
                    // The answer is given per read that holds a line break, so two lines arriving
                    // in one read get a single one.
                    if (std::memchr(buffer, '\n', static_cast<size_t>(got)) != nullptr &&
                        ::write(peer, "\n", 1) != 1) {
                        break;
                    }
                }
                ::close(peer);
            }
        }
        ::close(fd);
        ::close(out[1]);
        ::close(ready[1]);
        // Should the child end early, the last writing end of this pipe closes with it, so read()
        // returns 0 instead of waiting for good.
        char listening = 0;
        if (::read(ready[0], &listening, 1) != 1) qFatal("the listener did not start");
        ::close(ready[0]);
        out_ = out[0];
    }
    // Without a call to received() the child would outlive the test. Once that has run, out_ is -1
    // and the process is not killed or waited for a second time.
    ~ForeignListener() {
        if (out_ >= 0) received();
    }
    // A copy would kill the same process and close the same descriptor again.
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    // Ends the listener and returns all it was sent.
    QByteArray received() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // What the child wrote stays in the pipe after its death. The parent closed its own
        // writing end in the constructor, so the loop meets the end of the data.
        QByteArray bytes;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(out_, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
        ::close(out_);
        out_ = -1;
        return bytes;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// What the kernel answers when another user connects to `path` and sends `line`: the bytes
// that came back before the connection closed.
QByteArray connectAsNobody(const QString& path, const QByteArray& line) {
    int out[2];
    if (::pipe(out) != 0) qFatal("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(path);
        // The ids change before connect(), because that is when the kernel records which user the
        // peer is.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::write(fd, line.constData(), static_cast<size_t>(line.size())) != line.size()) {
            ::_exit(1);
        }
        // Waits at most 5 seconds for each piece of an answer; a closed connection ends the loop
        // sooner, with a read of 0 bytes.
        pollfd wait{fd, POLLIN, 0};
        char buffer[64];
        ssize_t got = 0;
        while (::poll(&wait, 1, 5000) == 1 && (got = ::read(fd, buffer, sizeof buffer)) > 0) {
            // The child has its own copy of memory, so the answer goes back to the parent through
            // the pipe.
            if (::write(out[1], buffer, static_cast<size_t>(got)) != got) ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    QByteArray bytes;
    char buffer[64];
    // The first program's event loop must run meanwhile to refuse the connection.
    pollfd ready{out[0], POLLIN, 0};
    // Longer than the child's 5 seconds, so a server that stays silent ends the child first and
    // the pipe closes before this limit.
    QDeadlineTimer limit(10000);
    while (!limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Short waits in turn let both the event loop and the pipe move on; a blocking read here
        // would stop the first program from answering.
        if (::poll(&ready, 1, 20) == 1) {
            const ssize_t got = ::read(out[0], buffer, sizeof buffer);
            // Zero means that the child has ended and everything it passed on has been read.
            if (got <= 0) break;
            bytes.append(buffer, got);
        }
    }
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    // Empty when the connection was closed without an answer, but also when the child failed
    // before reading, so a caller needs a second sign of the refusal.
    return bytes;
}

// The name must be new in `dir`: mkdir() fails on an existing one, and that ends the whole test
// program.
QString makePrivateFolder(const QTemporaryDir& dir, const QString& name) {
    QString path = dir.filePath(name);
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) qFatal("mkdir");
    return path;
}

}  // namespace

// Each case starts its own session bus: a real dbus-daemon on a socket in a private folder.
class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after every test method, and for each row of a
    // table, so no bus, folder or environment value passes from one case to the next.
    void init();
    void cleanup();
    void laterStartHandsItsFileOverTheBus_data();
    void laterStartHandsItsFileOverTheBus();
    void theNameIsFreeAgainWhenTheFirstEnds();
    void aRelativePathIsRefused_data();
    void aRelativePathIsRefused();
    void withoutABusALocalSocketServes();
    void aSocketLeftBehindDoesNotStopTheFirst_data();
    void aSocketLeftBehindDoesNotStopTheFirst();
    void startsAtOnceMakeOneFirstProgram();
    void theSocketFolderIsTheUsersOwn_data();
    void theSocketFolderIsTheUsersOwn();
    void anotherUsersListenerHearsNothing_data();
    void anotherUsersListenerHearsNothing();
    void anotherUserCannotHandOver();
    void anOlderRunningProgramStillTakesTheFile();

private:
    QDBusConnection connect(const QString& name);

    std::unique_ptr<QTemporaryDir> dir_;
    QProcess bus_;
    QString address_;
    // Names opened through connect(), which cleanup() has to give back.
    QStringList connections_;
    QByteArray savedRuntime_;
    QByteArray savedTemp_;
};

void TestSingleInstance::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The tests of the socket folder change both variables for the whole process, so the values
    // are kept for cleanup().
    savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    savedTemp_ = qgetenv("TMPDIR");
    bus_.setProgram(QStringLiteral("dbus-daemon"));
    // --nofork keeps the daemon as the direct child, so that terminate() reaches it.
    // --print-address=1 writes the address to standard output, where the loop below reads it.
    bus_.setArguments(
        {QStringLiteral("--config-file=" TELLWICK_PRIVATE_BUS_CONFIG), QStringLiteral("--nofork"),
         QStringLiteral("--print-address=1"),
         QStringLiteral("--address=unix:path=") + dir_->filePath(QStringLiteral("bus"))});
    bus_.start();
    QVERIFY2(bus_.waitForStarted(), "dbus-daemon did not start");
    // A started process does not yet mean a bus to connect to; the printed line gives the address
    // to use. A piece without its line break is not enough.
    while (!bus_.canReadLine()) {
        QVERIFY2(bus_.waitForReadyRead(10000), "dbus-daemon printed no address");
    }
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    // A bus that could start a service of the machine's would let one of its daemons answer.
    const QDBusReply<QStringList> activatable =
        connect(QStringLiteral("activatable")).interface()->activatableServiceNames();
    QVERIFY2(activatable.isValid(), qPrintable(activatable.error().message()));
    // The bus lists itself, so exactly this one name means that it can start nothing else.
    QCOMPARE(activatable.value(), QStringList{QStringLiteral("org.freedesktop.DBus")});
}

void TestSingleInstance::cleanup() {
    // Qt keeps a connection under its name until it is disconnected. Without this, the next test's
    // "first" would get the old connection to a bus that has ended.
    for (const QString& name : std::as_const(connections_)) {
        QDBusConnection::disconnectFromBus(name);
    }
    connections_.clear();
    bus_.terminate();
    bus_.waitForFinished();
    // Removed after the daemon has ended, since the bus socket lies in this folder.
    dir_.reset();
    qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    qputenv("TMPDIR", savedTemp_);
}

// Names must differ within a test: connectToBus() returns the existing connection for a name
// already in use, and two starts would then be one client of the bus.
QDBusConnection TestSingleInstance::connect(const QString& name) {
    connections_ << name;
    return QDBusConnection::connectToBus(address_, name);
}

// The later start's launch tokens go with its file, so that Main may take the focus.
void TestSingleInstance::laterStartHandsItsFileOverTheBus_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("startupId");
    QTest::addColumn<QString>("activationToken");
    QTest::newRow("a file") << QStringLiteral("/home/u/再生リスト.twl") << QString() << QString();
    // An empty file is still a request and must arrive as one.
    QTest::newRow("no file: only Main comes forward") << QString() << QString() << QString();
    // This row and the next fill one token each, so a mix-up of the two would show.
    QTest::newRow("an X11 launch") << QStringLiteral("/home/u/a.twl")
                                   << QStringLiteral("nautilus-2301-u_TIME81234") << QString();
    QTest::newRow("a Wayland launch") << QStringLiteral("/home/u/a.twl") << QString()
                                      << QStringLiteral("e5f1c0de-token");
}

void TestSingleInstance::laterStartHandsItsFileOverTheBus() {
    QFETCH(QString, file);
    QFETCH(QString, startupId);
    QFETCH(QString, activationToken);
    // Given to both starts although the bus serves, so that the last check can tell that nothing
    // was put there.
    const QString folder = makePrivateFolder(*dir_, u"runtime"_s);
    QDBusConnection firstBus = connect(QStringLiteral("first"));
    QVERIFY(firstBus.isConnected());
    SingleInstance first(firstBus, folder);
    QCOMPARE(first.claim(QString()), SingleInstance::Role::First);
    // Must exist before the later start claims, or the signal could pass unseen.
    QSignalSpy requests(&first, &SingleInstance::openRequested);

    SingleInstance later(connect(QStringLiteral("later")), folder);
    // Set before claim(), since the tokens have to go along with the file.
    later.setLaunchTokens({startupId, activationToken});
    QCOMPARE(later.claim(file), SingleInstance::Role::HandedOver);
    // The signal may already have come while claim() ran. wait() only notices a new one, so the
    // count is looked at first.
    QVERIFY(requests.count() == 1 || requests.wait());
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.first(), (QVariantList{file, startupId, activationToken}));
    QVERIFY2(QDir(folder).isEmpty(), "the bus served, yet a local socket or lock was made");
}

void TestSingleInstance::theNameIsFreeAgainWhenTheFirstEnds() {
    {
        // Without a socket folder the bus alone decides the role.
        SingleInstance first(connect(QStringLiteral("first")), std::nullopt);
        QCOMPARE(first.claim(QString()), SingleInstance::Role::First);
        // Takes the name out of Qt's list, but the connection closes only when no QDBusConnection
        // object refers to it any more. That is why the block also ends `first`.
        QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    }
    QDBusConnection nextBus = connect(QStringLiteral("next"));
    // The bus lets the name go once it has seen the first program's connection close.
    QTRY_VERIFY(!nextBus.interface()->isServiceRegistered(SingleInstance::kServiceName).value());
    SingleInstance next(nextBus, std::nullopt);
    // Being given a file changes nothing: with nobody to take it, the start becomes the first
    // program itself.
    QCOMPARE(next.claim(QStringLiteral("/a.twl")), SingleInstance::Role::First);
}

// A relative path would be read from the running program's folder, not the caller's.
void TestSingleInstance::aRelativePathIsRefused_data() {
    QTest::addColumn<bool>("overTheBus");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("bus") << true << QByteArray("rel.twl");
    QTest::newRow("bus, dot") << true << QByteArray("./rel.twl");
    // A request on the socket is percent-encoded and ends with a line break; on the bus it is a
    // plain string.
    QTest::newRow("socket") << false << QByteArray("rel.twl\n");
    // %2F is a slash, so this path is absolute, but the byte FF never occurs in UTF-8.
    QTest::newRow("socket, not UTF-8") << false << QByteArray("%2Fa%FF.twl\n");
    // Absolute as well, but %00 decodes to a NUL, which no file path can hold.
    QTest::newRow("socket, NUL") << false << QByteArray("%2Fa%00b.twl\n");
}

void TestSingleInstance::aRelativePathIsRefused() {
    QFETCH(bool, overTheBus);
    QFETCH(QByteArray, request);
    const QString folder = makePrivateFolder(*dir_, u"runtime"_s);
    // No connection was opened under "no bus", so the object is a disconnected one and the claim
    // has to use the socket in `folder`.
    SingleInstance first(overTheBus ? connect(u"first"_s) : QDBusConnection(u"no bus"_s), folder);
    QCOMPARE(first.claim(QString()), SingleInstance::Role::First);
    QSignalSpy requests(&first, &SingleInstance::openRequested);

    StderrCapture errors;
    if (overTheBus) {
        // Built by hand instead of through a second SingleInstance, so that the path reaches the
        // receiving side unchanged.
        QDBusMessage call = QDBusMessage::createMethodCall(
            SingleInstance::kServiceName, SingleInstance::kObjectPath,
            u"io.github.tellwick.tellwick.Instance"_s, u"Open"_s);
        call << QString::fromUtf8(request);
        // BlockWithGui runs an event loop while it waits. The first program lives in this same
        // thread and could not answer a call that simply blocked.
        const QDBusMessage answer = connect(u"caller"_s).call(call, QDBus::BlockWithGui, 5000);
        QCOMPARE(answer.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(answer.errorName(), u"org.freedesktop.DBus.Error.InvalidArgs"_s);
    } else {
        QLocalSocket socket;
        socket.connectToServer(QDir(folder).filePath(SingleInstance::kSocketName));
        QVERIFY(socket.waitForConnected(5000));
        socket.write(request);
        // The answer comes once the request has been read.
        QTRY_VERIFY(socket.bytesAvailable() > 0 || socket.waitForReadyRead(100));
    }
    // Leaves time for a signal or a second message that should not come.
    QTest::qWait(50);
    const QString text = errors.finish();
    QCOMPARE(requests.count(), 0);
    // Exactly one line break: the refusal is reported once and on a single line.
    QCOMPARE(text.count(u'\n'), 1);
    QVERIFY2(text.startsWith(u"tellwick: refused a hand-over: "_s), qPrintable(text));
}

void TestSingleInstance::withoutABusALocalSocketServes() {
    const QString folder = makePrivateFolder(*dir_, u"runtime"_s);
    const QDBusConnection noBus(QStringLiteral("no bus"));
    QVERIFY(!noBus.isConnected());

    SingleInstance first(noBus, folder);
    QCOMPARE(first.claim(QString()), SingleInstance::Role::First);
    QSignalSpy requests(&first, &SingleInstance::openRequested);

    // The later start waits on the socket for the first program's answer, so it runs as a
    // process of its own.
    QProcess later;
    later.setProgram(QCoreApplication::applicationFilePath());
    // The name holds a line break, which would end a request early, and a percent sign, which
    // would start an escape. Both must arrive as they were.
    later.setArguments(
        {QStringLiteral("--hand-over"), folder, QStringLiteral("/home/u/a\nb %.twl")});
    later.start();
    QVERIFY(later.waitForStarted());
    // The macro runs the event loop while it tries, which is what lets the first program accept
    // and answer.
    QTRY_COMPARE(requests.count(), 1);
    QCOMPARE(requests.first().first().toString(), QStringLiteral("/home/u/a\nb %.twl"));
    QTRY_COMPARE(later.state(), QProcess::NotRunning);
    // The child returns 0 only for the role HandedOver.
    QCOMPARE(later.exitCode(), 0);
}

void TestSingleInstance::aSocketLeftBehindDoesNotStopTheFirst_data() {
    QTest::addColumn<bool>("deadSocket");
    QTest::newRow("a plain file") << false;
    QTest::newRow("a socket nobody listens on") << true;
}

void TestSingleInstance::aSocketLeftBehindDoesNotStopTheFirst() {
    QFETCH(bool, deadSocket);
    const QString folder = makePrivateFolder(*dir_, u"runtime"_s);
    const QString socket = QDir(folder).filePath(SingleInstance::kSocketName);
    if (deadSocket) {
        // What a program killed while it served leaves: bound, no longer listening.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(socket);
        // bind() makes the file and closing the descriptor does not remove it, so a dead socket
        // stays at the path.
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    } else {
        QFile leftBehind(socket);
        QVERIFY(leftBehind.open(QIODevice::WriteOnly));
    }

    SingleInstance first(QDBusConnection(QStringLiteral("no bus")), folder);
    // The claim must get past what lies at the path instead of taking it for a running program.
    QCOMPARE(first.claim(QString()), SingleInstance::Role::First);
    QSignalSpy requests(&first, &SingleInstance::openRequested);
    // A later start that succeeds proves that the first really listens at the path, not merely
    // that it reports the role.
    QProcess later;
    later.start(QCoreApplication::applicationFilePath(), {u"--hand-over"_s, folder, u"/b.twl"_s});
    QTRY_COMPARE(requests.count(), 1);
    QTRY_COMPARE(later.state(), QProcess::NotRunning);
    QCOMPARE(later.exitCode(), 0);
}

// Starts that race each other all find no socket; the lock lets exactly one of them serve,
// and every other hands its file to it.
void TestSingleInstance::startsAtOnceMakeOneFirstProgram() {
    constexpr int kStarts = 8;
    const QString folder = makePrivateFolder(*dir_, u"runtime"_s);
    // Every start waits to open this pipe for reading; one writer lets them all go at once.
    const QString go = dir_->filePath(u"go"_s);
    // A named pipe blocks open() on either side until the other side is there, which makes it a
    // starting gate.
    QCOMPARE(::mkfifo(QFile::encodeName(go).constData(), 0600), 0);
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < kStarts; ++i) {
        auto start = std::make_unique<QProcess>();
        start->setProgram(QCoreApplication::applicationFilePath());
        // Each start brings its own file and is told to expect 7, one from each of the other 7
        // starts, since any of the 8 may turn out to be the first.
        start->setArguments({u"--claim"_s, folder, u"/list-%1.twl"_s.arg(i),
                             QString::number(kStarts - 1), go});
        starts.push_back(std::move(start));
    }
    for (auto& start : starts) start->start();
    // Each start says it is ready before it waits; the writer comes once all of them are,
    // and stays until they have ended, so that none waits for it for good.
    for (auto& start : starts) {
        while (!start->canReadLine()) QVERIFY(start->waitForReadyRead(60000));
        // Reading the line here also takes it out of the output, so that the role is the first
        // line left for the loop below.
        QCOMPARE(start->readLine(), QByteArray("ready\n"));
    }
    const int writer = ::open(QFile::encodeName(go).constData(), O_WRONLY);
    QVERIFY(writer >= 0);
    // A failed check returns from the method at once; the guard closes the pipe then too.
    const auto closeWriter = qScopeGuard([writer] { ::close(writer); });
    QStringList firsts;
    QStringList received;
    for (auto& start : starts) {
        // Longer than the 30 seconds after which a first program gives up by itself, so a lost
        // file shows as a difference in the lists, not as a timeout.
        QTRY_COMPARE_WITH_TIMEOUT(start->state(), QProcess::NotRunning, 60000);
        const QStringList lines = QString::fromUtf8(start->readAllStandardOutput()).split(u'\n');
        if (lines.first() == u"first"_s) {
            // These arguments do not include the program's name, so the file is at 2, while main()
            // finds it at 3.
            firsts << start->arguments().at(2);
            // The role and 7 files are 8 lines, which split into 9 pieces with an empty one at the
            // end; taking 7 from index 1 leaves just the files.
            received = lines.mid(1, kStarts - 1);
        } else {
            // A start that ended up alone fails here as well: each one that is not the first has
            // to deliver its file.
            QCOMPARE(lines.first(), u"handed over"_s);
        }
    }
    QCOMPARE(firsts.size(), 1);
    QStringList expected;
    for (int i = 0; i < kStarts; ++i) {
        // The first keeps its own file: if list-3 wins, 0 to 2 and 4 to 7 are expected.
        if (u"/list-%1.twl"_s.arg(i) != firsts.first()) expected << u"/list-%1.twl"_s.arg(i);
    }
    // The order of arrival is up to the race, so both lists are sorted before they are compared.
    received.sort();
    expected.sort();
    QCOMPARE(received, expected);
}

void TestSingleInstance::theSocketFolderIsTheUsersOwn_data() {
    QTest::addColumn<QString>("runtime");  // what XDG_RUNTIME_DIR holds
    QTest::addColumn<QString>("own");      // what is at TMPDIR/tellwick-UID beforehand
    QTest::addColumn<QString>("chosen");   // "runtime", "own" or "none"
    QTest::newRow("private runtime folder") << u"private"_s << u"nothing"_s << u"runtime"_s;
    QTest::newRow("no runtime folder") << u"unset"_s << u"nothing"_s << u"own"_s;
    // An unfit runtime folder is passed over, not repaired, and the own folder under TMPDIR is
    // made instead.
    QTest::newRow("runtime folder open to others") << u"0755"_s << u"nothing"_s << u"own"_s;
    QTest::newRow("runtime folder missing") << u"missing"_s << u"nothing"_s << u"own"_s;
    QTest::newRow("own folder already there") << u"unset"_s << u"private"_s << u"own"_s;
    // From here on the own folder itself is unfit. There is no third place to go to, so no folder
    // is the answer.
    QTest::newRow("own folder open to others") << u"unset"_s << u"0777"_s << u"none"_s;
    QTest::newRow("own folder a link") << u"unset"_s << u"link"_s << u"none"_s;
    QTest::newRow("own folder a file") << u"unset"_s << u"file"_s << u"none"_s;
    QTest::newRow("own folder another user's") << u"unset"_s << u"nobody"_s << u"none"_s;
    QTest::newRow("runtime folder another user's") << u"nobody"_s << u"nothing"_s << u"own"_s;
}

void TestSingleInstance::theSocketFolderIsTheUsersOwn() {
    QFETCH(QString, runtime);
    QFETCH(QString, own);
    QFETCH(QString, chosen);
    if ((runtime == u"nobody"_s || own == u"nobody"_s) && ::geteuid() != 0) {
        QSKIP("a folder of another user needs root to make");
    }
    // A fresh TMPDIR keeps the test away from the machine's real temporary folder, where such an
    // own folder may be in use.
    const QString temp = dir_->filePath(u"tmp"_s);
    QVERIFY(QDir().mkdir(temp));
    qputenv("TMPDIR", QFile::encodeName(temp));
    const QString runtimePath = dir_->filePath(u"runtime"_s);
    const QByteArray runtimeName = QFile::encodeName(runtimePath);
    if (runtime == u"unset"_s) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        // For "missing" the variable is set, but nothing is made at the path it names.
        qputenv("XDG_RUNTIME_DIR", runtimeName);
        if (runtime != u"missing"_s) {
            QCOMPARE(::mkdir(runtimeName.constData(), 0700), 0);
            if (runtime == u"0755"_s) QCOMPARE(::chmod(runtimeName.constData(), 0755), 0);
            if (runtime == u"nobody"_s) QCOMPARE(::chown(runtimeName.constData(), kNobody, kNobody), 0);
        }
    }
    const QString ownPath = QDir(temp).filePath(u"tellwick-%1"_s.arg(::getuid()));
    const QByteArray ownName = QFile::encodeName(ownPath);
    if (own == u"private"_s || own == u"0777"_s || own == u"nobody"_s) {
        QCOMPARE(::mkdir(ownName.constData(), 0700), 0);
        // chmod() sets the exact mode. Asking mkdir() for 0777 would lose bits to the umask: with
        // 022 it gives 0755.
        if (own == u"0777"_s) QCOMPARE(::chmod(ownName.constData(), 0777), 0);
        if (own == u"nobody"_s) QCOMPARE(::chown(ownName.constData(), kNobody, kNobody), 0);
    } else if (own == u"link"_s) {
        // The target is a proper private folder, so only the link itself can be the reason for the
        // refusal.
        const QString target = makePrivateFolder(*dir_, u"target"_s);
        QVERIFY(QFile::link(target, ownPath));
    } else if (own == u"file"_s) {
        QFile file(ownPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    StderrCapture errors;
    const std::optional<QString> folder = privateSocketFolder();
    const QString text = errors.finish();
    if (chosen == u"none"_s) {
        QVERIFY(!folder.has_value());
        // The message has to name the refused path, so that the user can find what is in the way.
        QVERIFY2(text.contains(ownPath), qPrintable(text));
        return;
    }
    QVERIFY(folder.has_value());
    QCOMPARE(*folder, chosen == u"runtime"_s ? runtimePath : ownPath);
    // lstat() does not follow links, so a link in place of the folder would fail the next check.
    struct stat info {};
    QCOMPARE(::lstat(QFile::encodeName(*folder).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    // In the rows with "nothing" beforehand, this checks the mode of the folder that
    // privateSocketFolder() has just made.
    QCOMPARE(info.st_mode & 0777, 0700u);
    QCOMPARE(info.st_uid, ::getuid());
    // Falling back from an unfit runtime folder to the own one must also pass without a message.
    QVERIFY2(text.isEmpty(), qPrintable(text));
}

// Another user listens where a start without a bus looks for its first program: in the
// temporary folder, where that user made the folder first, or on a socket in a folder
// that is the user's own. The start runs on its own, and the listener learns nothing.
void TestSingleInstance::anotherUsersListenerHearsNothing_data() {
    QTest::addColumn<bool>("inOwnFolder");
    QTest::newRow("another user made the folder first") << false;
    QTest::newRow("another user's socket in the private folder") << true;
}

void TestSingleInstance::anotherUsersListenerHearsNothing() {
    QFETCH(bool, inOwnFolder);
    if (::geteuid() != 0) QSKIP("another user's listener needs root to start");
    const QString temp = dir_->filePath(u"tmp"_s);
    QVERIFY(QDir().mkdir(temp));
    // World-writable with the sticky bit, as /tmp usually is, so that other users can make entries
    // in it.
    QCOMPARE(::chmod(QFile::encodeName(temp).constData(), 01777), 0);
    qputenv("TMPDIR", QFile::encodeName(temp));
    qunsetenv("XDG_RUNTIME_DIR");
    const QString folder = QDir(temp).filePath(u"tellwick-%1"_s.arg(::getuid()));
    const QByteArray folderName = QFile::encodeName(folder);
    QCOMPARE(::mkdir(folderName.constData(), 0700), 0);
    // Otherwise the folder stays private to this user and passes the folder's check, so the start
    // has to notice by the listener's user that something is wrong.
    if (!inOwnFolder) {
        QCOMPARE(::chown(folderName.constData(), kNobody, kNobody), 0);
        QCOMPARE(::chmod(folderName.constData(), 0777), 0);
    }
    const QString socket = QDir(folder).filePath(SingleInstance::kSocketName);
    // Listening by the time the constructor returns, so the claim below meets a live socket.
    ForeignListener listener(socket);

    StderrCapture errors;
    // The folder is looked up as a real start would do it; when the folder belongs to nobody, no
    // folder comes back and the start has neither bus nor socket.
    SingleInstance start(QDBusConnection(u"no bus"_s), privateSocketFolder());
    const SingleInstance::Role role = start.claim(u"/home/u/secret-plans.twl"_s);
    const QString text = errors.finish();
    // Not one byte may arrive, so the other side's user has to be checked before the file's name
    // is written.
    QCOMPARE(listener.received(), QByteArray());
    // Neither first nor handed over: the start opens its file itself and serves no one.
    QCOMPARE(role, SingleInstance::Role::Alone);
    QVERIFY2(text.contains(folder), qPrintable(text));
    // The socket answered, so it is no leftover: it stays.
    QVERIFY(QFileInfo::exists(socket));
}

// The first program takes requests only from its own user, whatever the socket's mode.
void TestSingleInstance::anotherUserCannotHandOver() {
    if (::geteuid() != 0) QSKIP("another user's start needs root to run");
    // Another user may pass through to the socket, as through a folder of mode 0711.
    QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 0711), 0);
    const QString folder = dir_->filePath(u"runtime"_s);
    // The folder goes straight to SingleInstance, without privateSocketFolder(), which would not
    // accept a mode that lets others in.
    QCOMPARE(::mkdir(QFile::encodeName(folder).constData(), 0711), 0);
    SingleInstance first(QDBusConnection(u"no bus"_s), folder);
    QCOMPARE(first.claim(QString()), SingleInstance::Role::First);
    const QString socket = QDir(folder).filePath(SingleInstance::kSocketName);
    // Opened to everyone so that the kernel lets nobody connect; the refusal then has to come from
    // the program.
    QCOMPARE(::chmod(QFile::encodeName(socket).constData(), 0777), 0);
    QSignalSpy requests(&first, &SingleInstance::openRequested);

    StderrCapture errors;
    // A well-formed request with an absolute path leaves the sender's user as the only reason to
    // refuse it.
    const QByteArray answer = connectAsNobody(socket, encodeHandOverRequest(u"/tmp/x.twl"_s));
    QTest::qWait(50);
    const QString text = errors.finish();
    QCOMPARE(answer, QByteArray());
    QCOMPARE(requests.count(), 0);
    // The message proves that the connection reached the program; an empty answer could also come
    // from a child that never got that far.
    QVERIFY2(text.contains(u"another user"_s), qPrintable(text));
}

// `test_single_instance --hand-over FOLDER FILE`: a later start without a bus, as a process
// of its own; its status is 0 when the file was handed over.
// `test_single_instance --claim FOLDER FILE N GO`: a start without a bus that waits for a
// writer on the pipe GO, then prints its role; when it is the first, it serves until N files
// have been handed to it, printing each.
void TestSingleInstance::anOlderRunningProgramStillTakesTheFile() {
    QDBusConnection olderBus = connect(QStringLiteral("older"));
    OlderRunningProgram older;
    // The object goes in place before the name is taken, so that whoever sees the name also finds
    // Open behind it.
    QVERIFY(olderBus.registerObject(SingleInstance::kObjectPath, &older,
                                    QDBusConnection::ExportScriptableSlots));
    QVERIFY(olderBus.registerService(SingleInstance::kServiceName));

    SingleInstance later(connect(QStringLiteral("later")), std::nullopt);
    // A token is set that Open has no argument for; the file must get through all the same.
    later.setLaunchTokens({QStringLiteral("launcher_TIME5"), QString()});
    QCOMPARE(later.claim(QStringLiteral("/home/u/a.twl")), SingleInstance::Role::HandedOver);
    // Checked without waiting: Open must have run, and just once, by the time claim() reports the
    // file as handed over.
    QCOMPARE(older.opened, QStringList{QStringLiteral("/home/u/a.twl")});
}

// Written out instead of using a QtTest macro, because the tests start this executable again in
// other roles, whose arguments QtTest would not understand.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The count includes the program's name: name, option, folder and file make 4.
    if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("--hand-over")) {
        SingleInstance later(QDBusConnection(QStringLiteral("no bus")), arguments.at(2));
        return later.claim(arguments.at(3)) == SingleInstance::Role::HandedOver ? 0 : 1;
    }
    if (arguments.size() == 6 && arguments.at(1) == QStringLiteral("--claim")) {
        std::printf("ready\n");
        // Output to a pipe is held back in a buffer. Without the flush the parent would wait for
        // this line while the process blocks in the open() below.
        std::fflush(stdout);
        const int go = ::open(QFile::encodeName(arguments.at(5)).constData(), O_RDONLY);
        if (go < 0) return 1;
        ::close(go);
        // Made only after the pipe has let go, so that the claims of all starts fall together.
        SingleInstance start(QDBusConnection(QStringLiteral("no bus")), arguments.at(2));
        const SingleInstance::Role role = start.claim(arguments.at(3));
        if (role != SingleInstance::Role::First) {
            std::printf(role == SingleInstance::Role::HandedOver ? "handed over\n" : "alone\n");
            return 0;
        }
        // Needs no flush: the parent reads the rest only after this process has ended, and a
        // normal exit writes out the buffer.
        std::printf("first\n");
        int left = arguments.at(4).toInt();
        QObject::connect(&start, &SingleInstance::openRequested, &app, [&](const QString& file) {
            std::printf("%s\n", qPrintable(file));
            if (--left == 0) QCoreApplication::quit();
        });
        // A first program that never gets all its files still ends after 30 seconds, with the ones
        // it did get printed.
        QTimer::singleShot(30000, &app, &QCoreApplication::quit);
        // With N at 0 no request would come to call quit(), so the event loop is not entered at
        // all.
        return left > 0 ? QCoreApplication::exec() : 0;
    }
    // Any other arguments are QtTest's own, such as the name of a single test to run.
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_single_instance.moc"
