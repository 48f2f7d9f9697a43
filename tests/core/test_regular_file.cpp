/*
 * Checks that openRegularFile accepts regular files only, and that it refuses pipes, devices,
 * folders and sockets without waiting for them. Both overloads are covered, one filling a
 * FileDescriptor and one a QFile; openDescriptor and openQFile give them the same shape so that
 * openWithinLimit can run either on a second thread with a time limit. The other tests read an
 * accepted file back from its first byte and compare the reasons given when the system refuses a
 * path. Files are made in a temporary folder created anew for each run of a test.
 */
#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstring>
#include <future>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using namespace tw;

namespace {

// Far more than an open that does not wait ever takes, even under a sanitizer on a busy
// machine; far less than forever, which is what an open of a pipe without a writer takes.
constexpr auto kAtOnce = 5s;

// Leaves a socket file at the path. bind creates the file, and closing the descriptor does not
// remove it, so the name stays behind with nobody listening.
bool makeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Filled with zeros, so that the copied name is followed by a zero byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Opens through `open` on another thread. If it is still waiting after kAtOnce, a writer
// comes to the pipe so that the thread can end, and the test fails.
template <typename Open>
std::optional<OpenFault> openWithinLimit(const QString& path, Open open) {
    // The future of std::async waits for its thread when destroyed, so returning early would not
    // escape an open that hangs. The thread has to be released first.
    auto opened = std::async(std::launch::async, [&] { return open(path); });
    if (opened.wait_for(kAtOnce) == std::future_status::timeout) {
        // A writer lets a reader's waiting open return. With O_NONBLOCK this open fails if no
        // reader is there, instead of hanging in its turn.
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        // The writer stays open until the thread has finished; the lambda also refers to this
        // function's parameters, which must outlive it.
        opened.wait();
        if (writer >= 0) ::close(writer);
        qWarning("the open of %s waited", qPrintable(path));
        return OpenFault{OpenFault::Kind::CannotOpen, u"waited"_s};
    }
    return opened.get();
}

std::optional<OpenFault> openDescriptor(const QString& path) {
    FileDescriptor fd;
    auto fault = openRegularFile(path, fd);
    // Success without an open descriptor is turned into a fault, so that a caller testing for a
    // fault alone still notices it. openQFile does the same.
    if (!fault && !fd.isOpen()) return OpenFault{OpenFault::Kind::CannotOpen, u"no fd"_s};
    return fault;
}

std::optional<OpenFault> openQFile(const QString& path) {
    QFile file;
    auto fault = openRegularFile(path, file);
    if (!fault && !file.isOpen()) return OpenFault{OpenFault::Kind::CannotOpen, u"not open"_s};
    return fault;
}

}  // namespace

class RegularFileTest : public QObject {
    Q_OBJECT

private slots:
    void refusesAtOnceAnythingButARegularFile_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("asQFile");
        for (const bool asQFile : {false, true}) {
            const char* way = asQFile ? "QFile" : "descriptor";
            QTest::addRow("pipe without a writer, %s", way) << u"pipe"_s << asQFile;
            QTest::addRow("link to a pipe, %s", way) << u"link"_s << asQFile;
            // Opening this device does not wait, but reading it would never reach an end, so it
            // has to be refused by its type.
            QTest::addRow("/dev/zero, %s", way) << u"/dev/zero"_s << asQFile;
            QTest::addRow("folder, %s", way) << u"folder"_s << asQFile;
            // The system's open refuses a socket by itself, on Linux with ENXIO, yet the expected
            // kind is still NotRegularFile, not CannotOpen.
            QTest::addRow("socket, %s", way) << u"socket"_s << asQFile;
        }
    }

    void refusesAtOnceAnythingButARegularFile() {
        QFETCH(QString, what);
        QFETCH(bool, asQFile);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath(u"list.twl"_s);
        if (what == u"pipe"_s) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (what == u"link"_s) {
            const QString pipe = dir.filePath(u"pipe"_s);
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            // The link itself is harmless; what counts is the pipe it leads to.
            QVERIFY(QFile::link(pipe, path));
        } else if (what == u"folder"_s) {
            QVERIFY(QDir().mkdir(path));
        } else if (what == u"socket"_s) {
            QVERIFY(makeSocket(path));
        } else {
            path = what;
        }

        const auto fault = asQFile ? openWithinLimit(path, openQFile)
                                   : openWithinLimit(path, openDescriptor);
        QVERIFY(fault.has_value());
        // The text is compared before the kind, so an open that hung shows up as "waited" in the
        // failure.
        QCOMPARE(fault->text, kNotRegularFile);
        QCOMPARE(fault->kind, OpenFault::Kind::NotRegularFile);
    }

    // What is read is the file that was checked, from its start, and it reads to its end.
    void readsTheRegularFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"list.twl"_s);
        // The literal is split because the letters abc would otherwise be read as part of the hex
        // escape. The explicit 5 keeps the zero byte, and the file has 5 + 70000 = 70005 bytes.
        const QByteArray bytes = QByteArray("\x03\x00" "abc", 5) + QByteArray(70000, '\xff');
        {
            // The block ends before the file is opened for reading, which closes it and puts its
            // buffered bytes on disk.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(bytes), bytes.size());
        }
        QFile file;
        QVERIFY(!openRegularFile(path, file).has_value());
        QCOMPARE(file.readAll(), bytes);
        QVERIFY(file.atEnd());

        FileDescriptor fd;
        QVERIFY(!openRegularFile(path, fd).has_value());
        // A reader handed the descriptor (libsndfile) must wait for data, never get EAGAIN.
        QCOMPARE(::fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0);
        char first[5] = {};
        // The first read must return the first five bytes, so checking the file may not move the
        // descriptor's position.
        QCOMPARE(::read(fd.get(), first, sizeof first), qsizetype(sizeof first));
        QCOMPARE(QByteArray(first, sizeof first), bytes.left(5));
    }

    void saysWhyTheSystemRefused_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << u"missing"_s << u"No such file or directory"_s;
        QTest::newRow("no permission") << u"unreadable"_s << u"Permission denied"_s;
        QTest::newRow("inside a file") << u"inside"_s << u"Not a directory"_s;
    }

    void saysWhyTheSystemRefused() {
        QFETCH(QString, what);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QString path = dir.filePath(u"list.twl"_s);
        if (what == u"unreadable"_s) {
            // Root passes permission checks, so the open would succeed and the row would prove
            // nothing.
            if (::geteuid() == 0) QSKIP("root reads a file of any mode");
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.close();
            // The owner keeps the right to write but not to read, and it is a read that gets
            // refused.
            QVERIFY(out.setPermissions(QFileDevice::WriteOwner));
        } else if (what == u"inside"_s) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The path now goes through a regular file as if it were a folder, which gives "Not a
            // directory" rather than "No such file or directory".
            path += u"/more.twl"_s;
        }
        FileDescriptor fd;
        const auto fault = openRegularFile(path, fd);
        QVERIFY(fault.has_value());
        QCOMPARE(fault->kind, OpenFault::Kind::CannotOpen);
        QCOMPARE(fault->text, text);
        // After a fault the caller's object must still be closed, so there is nothing for it to
        // clean up. The QFile overload is held to the same text and the same rule.
        QVERIFY(!fd.isOpen());
        QFile file;
        QCOMPARE(openRegularFile(path, file)->text, text);
        QVERIFY(!file.isOpen());
    }
};

QTEST_GUILESS_MAIN(RegularFileTest)
#include "test_regular_file.moc"
