/*
 * Checks that the first SingleInstance to claim gets Role::First and that a later claim hands its
 * file to it through openRequested. With a connected bus the exchange goes over D-Bus and makes no
 * local socket; without one it goes over the socket path. QtTest runs init and cleanup around each
 * case, so connections made through connect() belong to that case's daemon. The program's own main
 * doubles as the later start, which has to run in another process in the socket case.
 */
#include "app/single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

// Each case starts its own session bus: a real dbus-daemon on a socket in a private folder.
class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void laterStartHandsItsFileOverTheBus_data();
    void laterStartHandsItsFileOverTheBus();
    void theNameIsFreeAgainWhenTheFirstEnds();
    void withoutABusALocalSocketServes();
    void aSocketLeftBehindDoesNotStopTheFirst();

private:
    QDBusConnection connect(const QString& name);

    QTemporaryDir dir_;
    QProcess bus_;
    QString address_;
    QStringList connections_;
};

void TestSingleInstance::init() {
    QVERIFY(dir_.isValid());
    bus_.setProgram(QStringLiteral("dbus-daemon"));
    // --nofork keeps the daemon as the direct child of bus_, so terminate() reaches it, and
    // --print-address=1 writes its address to standard output, which init() reads.
    bus_.setArguments(
        {QStringLiteral("--session"), QStringLiteral("--nofork"),
         QStringLiteral("--print-address=1"),
         QStringLiteral("--address=unix:path=") + dir_.filePath(QStringLiteral("bus"))});
    bus_.start();
    QVERIFY2(bus_.waitForStarted(), "dbus-daemon did not start");
    // waitForReadyRead can return after part of a line, so the loop goes on until a full line has
    // come.
    while (!bus_.canReadLine()) {
        QVERIFY2(bus_.waitForReadyRead(10000), "dbus-daemon printed no address");
    }
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
}

void TestSingleInstance::cleanup() {
    // The names are released here so that the next case can use "first" again and get a connection
    // to its own daemon.
    for (const QString& name : std::as_const(connections_)) {
        QDBusConnection::disconnectFromBus(name);
    }
    connections_.clear();
    bus_.terminate();
    bus_.waitForFinished();
}

QDBusConnection TestSingleInstance::connect(const QString& name) {
    connections_ << name;
    return QDBusConnection::connectToBus(address_, name);
}

void TestSingleInstance::laterStartHandsItsFileOverTheBus_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("a file") << QStringLiteral("/home/u/再生リスト.twl");
    QTest::newRow("no file: only Main comes forward") << QString();
}

void TestSingleInstance::laterStartHandsItsFileOverTheBus() {
    QFETCH(QString, file);
    const QString socket = dir_.filePath(QStringLiteral("unused-socket"));
    QDBusConnection firstBus = connect(QStringLiteral("first"));
    QVERIFY(firstBus.isConnected());
    SingleInstance first(firstBus, socket);
    QCOMPARE(first.claim(QString()), SingleInstance::Role::First);
    QSignalSpy requests(&first, &SingleInstance::openRequested);

    SingleInstance later(connect(QStringLiteral("later")), socket);
    QCOMPARE(later.claim(file), SingleInstance::Role::HandedOver);
    // The signal may have arrived during claim(). Calling wait() in that case would wait for a
    // second one and fail, so the count is looked at first.
    QVERIFY(requests.count() == 1 || requests.wait());
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.first().first().toString(), file);
    QVERIFY2(!QFile::exists(socket), "the bus served, yet a local socket was made");
}

void TestSingleInstance::theNameIsFreeAgainWhenTheFirstEnds() {
    const QString socket = dir_.filePath(QStringLiteral("unused-socket"));
    {
        SingleInstance first(connect(QStringLiteral("first")), socket);
        QCOMPARE(first.claim(QString()), SingleInstance::Role::First);
        // Takes the name out of Qt's table; the connection itself closes when the last
        // QDBusConnection copy is gone, so first is also destroyed at the block's end.
        QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    }
    QDBusConnection nextBus = connect(QStringLiteral("next"));
    // The bus lets the name go once it has seen the first program's connection close.
    QTRY_VERIFY(!nextBus.interface()->isServiceRegistered(SingleInstance::kServiceName).value());
    SingleInstance next(nextBus, socket);
    QCOMPARE(next.claim(QStringLiteral("/a.twl")), SingleInstance::Role::First);
}

void TestSingleInstance::withoutABusALocalSocketServes() {
    const QString socket = dir_.filePath(QStringLiteral("instance"));
    const QDBusConnection noBus(QStringLiteral("no bus"));
    QVERIFY(!noBus.isConnected());

    SingleInstance first(noBus, socket);
    QCOMPARE(first.claim(QString()), SingleInstance::Role::First);
    QSignalSpy requests(&first, &SingleInstance::openRequested);

    // The later start waits on the socket for the first program's answer, so it runs as a
    // process of its own.
    QProcess later;
    later.setProgram(QCoreApplication::applicationFilePath());
    // The newline, the space and the percent sign must arrive unchanged, so an exchange that
    // splits on lines or formats the path would show up here.
    later.setArguments(
        {QStringLiteral("--hand-over"), socket, QStringLiteral("/home/u/a\nb %.twl")});
    later.start();
    QVERIFY(later.waitForStarted());
    QTRY_COMPARE(requests.count(), 1);
    QCOMPARE(requests.first().first().toString(), QStringLiteral("/home/u/a\nb %.twl"));
    QTRY_COMPARE(later.state(), QProcess::NotRunning);
    QCOMPARE(later.exitCode(), 0);
}

void TestSingleInstance::aSocketLeftBehindDoesNotStopTheFirst() {
    const QString socket = dir_.filePath(QStringLiteral("instance"));
    // An ordinary empty file takes the socket's place, with nobody listening behind it.
    QFile leftBehind(socket);
    QVERIFY(leftBehind.open(QIODevice::WriteOnly));
    leftBehind.close();

    SingleInstance first(QDBusConnection(QStringLiteral("no bus")), socket);
    QCOMPARE(first.claim(QString()), SingleInstance::Role::First);
}

// `test_single_instance --hand-over SOCKET FILE`: a later start without a bus, as a process
// of its own; its status is 0 when the file was handed over.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The four arguments are the program name, the switch, the socket and the file. Other command
    // lines go on to QtTest.
    if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("--hand-over")) {
        SingleInstance later(QDBusConnection(QStringLiteral("no bus")), arguments.at(2));
        return later.claim(arguments.at(3)) == SingleInstance::Role::HandedOver ? 0 : 1;
    }
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_single_instance.moc"
