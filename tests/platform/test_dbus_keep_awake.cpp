#include "audio/stderr_capture.h"
#include "core/message.h"
#include "core/schedule.h"
#include "platform/dbus_keep_awake.h"
#include "settings/numeric_field.h"
#include "support/run_fixture.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <memory>

using namespace tw;
using namespace tw::test;

namespace {

const QString kBusName = QStringLiteral("fake-desktop");

// One Inhibit call as the fake login manager saw it, with the read end of the pipe whose
// write end it handed out: the lock is held for as long as any write end stays open.
struct TakenLock {
    QString what, who, why, mode;
    int readEnd = -1;
};

// What both fakes saw; they answer on their own thread while the test's thread waits.
struct Seen {
    QMutex mutex;
    QList<TakenLock> locks;
    QStringList screenCalls;  // "Inhibit Tellwick <why> -> 1", "UnInhibit 1"

    QList<TakenLock> lockList() {
        QMutexLocker lock(&mutex);
        return locks;
    }
    QStringList screen() {
        QMutexLocker lock(&mutex);
        return screenCalls;
    }
};

// A bus of the session kind on a socket of the test's own, open to everyone on it.
QString busConfig(const QString& socket) {
    return QStringList{
        QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                       "Configuration 1.0//EN\""),
        QStringLiteral(" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"),
        QStringLiteral("<busconfig>"),
        QStringLiteral("  <type>session</type>"),
        QStringLiteral("  <listen>unix:path=%1</listen>").arg(socket),
        QStringLiteral("  <auth>EXTERNAL</auth>"),
        QStringLiteral("  <policy context=\"default\">"),
        QStringLiteral("    <allow send_destination=\"*\" eavesdrop=\"true\"/>"),
        QStringLiteral("    <allow eavesdrop=\"true\"/>"),
        QStringLiteral("    <allow own=\"*\"/>"),
        QStringLiteral("  </policy>"),
        QStringLiteral("</busconfig>"),
    }
        .join(QLatin1Char('\n'));
}

// The cookie an "Inhibit … -> N" line handed out.
QString cookieOf(const QString& inhibitLine) {
    return inhibitLine.section(QStringLiteral("-> "), 1);
}

// The program's windows on the doubles, but keeping awake through the bus, with one entry of
// the given length.
struct ProgramOnTheBus {
    FakePlatform fakes;
    DBusKeepAwake awake;
    Platform platform{fakes.clock,  fakes.sound, fakes.dialogs, fakes.launcher,
                      fakes.screen, fakes.pump,  fakes.end,     awake, fakes.notifier};
    Program program{platform};
    ProgramState& state = program.state();
    Message& message = program.message();
    Schedule& schedule = program.schedule();
    Main& main = program.main();

    explicit ProgramOnTheBus(qint32 entryMs) {
        message.appendEntry(QStringLiteral("/sounds/a.wav"));
        fakes.sound.lengths[QStringLiteral("/sounds/a.wav")] = entryMs;
    }
};

// The lock's write end has copies in the fake's reply and in the bus daemon until they are
// done with it, so a close is waited for (poll returns at the hang-up, not at the bound).
bool writerClosed(int readEnd, int waitMs = 0) {
    pollfd p{readEnd, POLLIN, 0};
    return ::poll(&p, 1, waitMs) == 1 && (p.revents & POLLHUP) != 0;
}

constexpr int closeWaitMs = 5000;

class FakeLoginManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    explicit FakeLoginManager(Seen& seen) : seen_(seen) {}

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return {};
        const QDBusUnixFileDescriptor handedOut(ends[1]);  // a copy of its own
        ::close(ends[1]);
        QMutexLocker lock(&seen_.mutex);
        seen_.locks << TakenLock{what, who, why, mode, ends[0]};
        return handedOut;
    }
    // Answered in turn after the calls that came before it; see answeredAfterEarlierCalls.
    void Ping() {}

private:
    Seen& seen_;
};

class FakeScreenSaver final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit FakeScreenSaver(Seen& seen) : seen_(seen) {}

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        QMutexLocker lock(&seen_.mutex);
        const uint cookie = ++lastCookie_;
        seen_.screenCalls
            << QStringLiteral("Inhibit %1 %2 -> %3").arg(application, reason).arg(cookie);
        return cookie;
    }
    void UnInhibit(uint cookie) {
        QMutexLocker lock(&seen_.mutex);
        seen_.screenCalls << QStringLiteral("UnInhibit %1").arg(cookie);
    }
    void Ping() {}

private:
    Seen& seen_;
    uint lastCookie_ = 0;
};

// Takes every call and never answers it.
struct Unanswered {
    std::atomic<int> calls{0};
    QMutex mutex;
    QList<QDBusMessage> kept;

    void take(const QDBusMessage& call) {
        QMutexLocker lock(&mutex);
        kept << call;
        ++calls;
    }
};

class SilentLoginManager final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    explicit SilentLoginManager(Unanswered& silent) : silent_(silent) {}

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString&, const QString&, const QString&,
                                    const QString&) {
        setDelayedReply(true);
        silent_.take(message());
        return {};
    }

private:
    Unanswered& silent_;
};

class SilentScreenSaver final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit SilentScreenSaver(Unanswered& silent) : silent_(silent) {}

public slots:
    uint Inhibit(const QString&, const QString&) {
        setDelayedReply(true);
        silent_.take(message());
        return 0;
    }
    void UnInhibit(uint) {}

private:
    Unanswered& silent_;
};

// A call of the test's own to a fake, made on the connection the program uses and waited for
// to its answer. The bus and the fake take a connection's calls in order and the answers come
// back in order, so by then every earlier call of the program has reached the fake and its
// answer has reached the program.
bool answeredAfterEarlierCalls(const QDBusConnection& bus, const QString& service,
                               const QString& path, const QString& interface) {
    QDBusPendingCallWatcher last(bus.asyncCall(
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Ping"))));
    QSignalSpy answered(&last, &QDBusPendingCallWatcher::finished);
    return answered.wait(10000) && !last.isError();
}

bool busAnsweredAfterEarlierCalls(const QDBusConnection& bus) {
    QDBusPendingCallWatcher last(bus.asyncCall(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"))));
    QSignalSpy answered(&last, &QDBusPendingCallWatcher::finished);
    return answered.wait(10000) && !last.isError();
}

bool loginManagerCaughtUp() {
    return answeredAfterEarlierCalls(QDBusConnection::systemBus(),
                                     QStringLiteral("org.freedesktop.login1"),
                                     QStringLiteral("/org/freedesktop/login1"),
                                     QStringLiteral("org.freedesktop.login1.Manager"));
}

bool screenSaverCaughtUp() {
    return answeredAfterEarlierCalls(QDBusConnection::sessionBus(),
                                     QStringLiteral("org.freedesktop.ScreenSaver"),
                                     QStringLiteral("/org/freedesktop/ScreenSaver"),
                                     QStringLiteral("org.freedesktop.ScreenSaver"));
}

// Far less than the second a call that waits for its answer held the window up, and far
// more than a click on the doubles takes, even under the sanitizers on a busy machine.
constexpr qint64 kAtOnceMs = 600;

}  // namespace

class DBusKeepAwakeTest : public QObject {
    Q_OBJECT

private slots:
    // A private bus serves as both the system bus and the session bus; the fakes join it
    // only after the first case, which finds nobody there.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(busConfig(dir_.filePath(QStringLiteral("bus"))).toUtf8());
        file.close();
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        daemon_.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                              QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        daemon_.start();
        QVERIFY2(daemon_.waitForStarted(5000), qPrintable(daemon_.errorString()));
        QVERIFY(daemon_.waitForReadyRead(5000));
        address_ = QString::fromUtf8(daemon_.readLine().trimmed());
        QVERIFY(!address_.isEmpty());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    }

    void cleanupTestCase() {
        if (fakes_) {
            fakes_->quit();
            fakes_->wait();
        }
        daemon_.kill();
        daemon_.waitForFinished();
    }

    // No login manager and no screen saver on the bus: one line on standard error for each,
    // when the bus says so, and nothing else happens; the second attempt (確定 asks, then the
    // run's start asks again) says nothing more.
    void nobodyOnTheBus() {
        StderrCapture errors;
        {
            DBusKeepAwake awake;
            for (int attempt = 0; attempt < 2; ++attempt) {
                awake.holdSleep(QStringLiteral("誕生日"));
                awake.holdScreen(QStringLiteral("誕生日"));
                // The bus answers each connection's calls in order: once it has answered a
                // call made after them, the attempts have had their answers too.
                QVERIFY(busAnsweredAfterEarlierCalls(QDBusConnection::systemBus()));
                QVERIFY(busAnsweredAfterEarlierCalls(QDBusConnection::sessionBus()));
                awake.releaseScreen();
                awake.releaseSleep();
            }
        }
        QStringList lines = errors.finish().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.sort();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(
            lines[0].startsWith(QStringLiteral("tellwick: cannot keep the machine from sleeping")),
            qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("tellwick: cannot keep the screen saver off")),
                 qPrintable(lines[1]));
        startFakes();
    }

    void init() { forget(); }

    void sleepLockHeldUntilReleased() {
        DBusKeepAwake awake;
        awake.holdSleep(QStringLiteral("誕生日"));
        awake.holdSleep(QStringLiteral("誕生日"));  // asked for already: no second lock
        QTRY_COMPARE(seen_.lockList().size(), 1);
        QVERIFY(loginManagerCaughtUp());
        awake.holdSleep(QStringLiteral("誕生日"));  // held already: no second lock
        QVERIFY(loginManagerCaughtUp());
        const QList<TakenLock> locks = seen_.lockList();
        QCOMPARE(locks.size(), 1);
        QCOMPARE(locks[0].what, QStringLiteral("sleep:idle"));
        QCOMPARE(locks[0].who, QStringLiteral("Tellwick"));
        QCOMPARE(locks[0].mode, QStringLiteral("block"));
        QVERIFY2(locks[0].why.contains(QStringLiteral("「誕生日」")), qPrintable(locks[0].why));
        QVERIFY(!writerClosed(locks[0].readEnd));
        awake.releaseSleep();
        QVERIFY(writerClosed(locks[0].readEnd, closeWaitMs));
    }

    // A release that comes before the answer lets the lock go as soon as it arrives.
    void sleepLockReleasedBeforeTheAnswer() {
        DBusKeepAwake awake;
        awake.holdSleep(QStringLiteral("誕生日"));
        awake.releaseSleep();
        QTRY_COMPARE(seen_.lockList().size(), 1);
        const int readEnd = seen_.lockList().at(0).readEnd;
        QTRY_VERIFY_WITH_TIMEOUT(writerClosed(readEnd), closeWaitMs);
    }

    void screenSaverInhibitedUntilReleased_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("released after the answer") << true;
        QTest::newRow("released before the answer") << false;
    }

    void screenSaverInhibitedUntilReleased() {
        QFETCH(bool, answered);
        DBusKeepAwake awake;
        awake.holdScreen(QString());
        if (answered) {
            QTRY_COMPARE(seen_.screen().size(), 1);
            QVERIFY(screenSaverCaughtUp());
        }
        awake.releaseScreen();
        QTRY_COMPARE(seen_.screen().size(), 2);
        QVERIFY2(seen_.screen().at(0).startsWith(QStringLiteral("Inhibit Tellwick メッセージを")),
                 qPrintable(seen_.screen().at(0)));
        QCOMPARE(seen_.screen().constLast(),
                 QStringLiteral("UnInhibit ") + cookieOf(seen_.screen().at(0)));
        QVERIFY(screenSaverCaughtUp());
        QCOMPARE(seen_.screen().size(), 2);
    }

    // The whole program on doubles but for the bus: the lock is taken when 確定 arms the
    // schedule, the screen saver is held off while the message plays, and both go when the
    // run ends and disarms.
    void heldFromArmingToTheEndOfTheRun() {
        ProgramOnTheBus program(1000);
        FakePlatform& fakes = program.fakes;
        const Schedule& schedule = program.schedule;
        Main& main = program.main;
        Settei& settei = program.program.settei();
        settei.ui.MsgTitle->setText(QStringLiteral("誕生日"));
        settei.ui.StK->setChecked(true);
        settei.ui.KSS->setText(QStringLiteral("1"));
        settei.Command3_Click();

        QTRY_COMPARE(seen_.lockList().size(), 1);
        const int readEnd = seen_.lockList().at(0).readEnd;
        QVERIFY(!writerClosed(readEnd));
        QVERIFY(seen_.screen().isEmpty());

        bool heldWhilePlaying = false;
        fakes.pump.onPump = [&](int) {
            if (heldWhilePlaying) return;
            // The screen saver's call left at the run's start; the bus's own thread carries it
            // and the fake takes it on its own, so the run can wait here for it to arrive.
            const QDeadlineTimer arrives(closeWaitMs);
            while (seen_.screen().isEmpty() && !arrives.hasExpired()) QThread::msleep(1);
            heldWhilePlaying = !writerClosed(readEnd) && seen_.screen().size() == 1;
        };
        for (int i = 0; i < 10 && schedule.Armed(); ++i) {
            fakes.clock.advance(0.2);
            program.program.tick().Timer1_Timer();
        }
        QCOMPARE(main.ui.Info->text(), QStringLiteral("再生を完了しました。"));
        QVERIFY(heldWhilePlaying);
        QCOMPARE(seen_.lockList().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(writerClosed(readEnd), closeWaitMs);
        QTRY_COMPARE(seen_.screen().size(), 2);
        QCOMPARE(seen_.screen().at(1),
                 QStringLiteral("UnInhibit ") + cookieOf(seen_.screen().at(0)));
    }

    // A test playback with nothing armed holds the machine while it plays, and lets go after.
    void testPlaybackHoldsWhileItPlays() {
        ProgramOnTheBus program(500);
        Main& main = program.main;
        main.m2m_Click(1);
        QTRY_COMPARE(seen_.lockList().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(writerClosed(seen_.lockList().at(0).readEnd), closeWaitMs);
        QTRY_COMPARE(seen_.screen().size(), 2);
    }

    // A login manager and a screen saver that take the calls and never answer: 確定 shows
    // its box at once each time, and a test playback starts and ends as it would without
    // them. (Waiting for them held the window up for a second at every call.)
    void servicesThatNeverAnswerCostTheWindowNothing() {
        silenceFakes();
        ProgramOnTheBus program(500);
        Main& main = program.main;
        Settei& settei = program.program.settei();
        settei.ui.StK->setChecked(true);
        settei.ui.KSS->setText(QStringLiteral("30"));
        QElapsedTimer took;
        for (int i = 0; i < 2; ++i) {
            const qsizetype before = program.fakes.dialogs.messages.size();
            took.start();
            settei.Command3_Click();
            QCOMPARE(program.fakes.dialogs.messages.size(), before + 1);
            QVERIFY2(took.elapsed() < kAtOnceMs, qPrintable(QString::number(took.elapsed())));
            QTRY_COMPARE(silent_.calls.load(), 1);
        }
        took.start();
        main.m2m_Click(1);
        QVERIFY2(took.elapsed() < kAtOnceMs, qPrintable(QString::number(took.elapsed())));
        QTRY_COMPARE(silent_.calls.load(), 2);
    }

private:
    void startFakes() {
        fakes_ = std::make_unique<QThread>();
        fakes_->start();
        login_ = std::make_unique<FakeLoginManager>(seen_);
        screenSaver_ = std::make_unique<FakeScreenSaver>(seen_);
        login_->moveToThread(fakes_.get());
        screenSaver_->moveToThread(fakes_.get());
        QDBusConnection bus = QDBusConnection::connectToBus(address_, kBusName);
        QVERIFY(bus.isConnected());
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/login1"), login_.get(),
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                   screenSaver_.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.login1")));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    }

    // The answering fakes give way to ones that never answer, under the same names.
    void silenceFakes() {
        silentLogin_ = std::make_unique<SilentLoginManager>(silent_);
        silentScreen_ = std::make_unique<SilentScreenSaver>(silent_);
        silentLogin_->moveToThread(fakes_.get());
        silentScreen_->moveToThread(fakes_.get());
        QDBusConnection bus(kBusName);
        bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/login1"), silentLogin_.get(),
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                   silentScreen_.get(), QDBusConnection::ExportAllSlots));
    }

    // Each case starts with nothing seen.
    void forget() {
        QMutexLocker lock(&seen_.mutex);
        for (const TakenLock& taken : seen_.locks) ::close(taken.readEnd);
        seen_.locks.clear();
        seen_.screenCalls.clear();
    }

    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    Seen seen_;
    std::unique_ptr<QThread> fakes_;
    std::unique_ptr<FakeLoginManager> login_;
    std::unique_ptr<FakeScreenSaver> screenSaver_;
    Unanswered silent_;
    std::unique_ptr<SilentLoginManager> silentLogin_;
    std::unique_ptr<SilentScreenSaver> silentScreen_;
};

QTEST_MAIN(DBusKeepAwakeTest)
#include "test_dbus_keep_awake.moc"
