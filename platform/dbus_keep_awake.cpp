/*
 * Asks the login manager for a lock against sleep and the screen saver service for a cookie, and
 * gives each back on release. holdSleep() and holdScreen() send a call and return; the answer
 * arrives through the event loop in sleepAnswered() or screenAnswered(), and the hold is stored
 * there. Each side is idle, asking or holding, and its pending call and its hold are not set
 * together. The sides differ at release: a descriptor is closed, while a cookie must be sent back.
 */
#include "platform/dbus_keep_awake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <cstdio>
#include <utility>

namespace tw {
namespace {

// A service that has not answered by then never will; the hold is given up with a line.
constexpr int kAnswerTimeoutMs = 25000;
// The last call at the end of the program waits a little, so that it has gone out first.
constexpr int kLastCallMs = 250;

const QString kLoginService = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kWho = QStringLiteral("Tellwick");

// An empty title gives メッセージ alone, and 朝礼 gives メッセージ「朝礼」, which the callers set into their
// reason text.
QString nameOf(const QString& message) {
    return message.isEmpty() ? QStringLiteral("メッセージ")
                             : QStringLiteral("メッセージ「%1」").arg(message);
}

void report(const QString& line) {
    std::fprintf(stderr, "tellwick: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString sleepFailure(const QString& why) {
    return QStringLiteral("cannot keep the machine from sleeping (%1); it may sleep through the "
                          "message")
        .arg(why.isEmpty() ? QStringLiteral("no bus") : why);
}

QString screenFailure(const QString& why) {
    return QStringLiteral("cannot keep the screen saver off (%1)")
        .arg(why.isEmpty() ? QStringLiteral("no bus") : why);
}

// The service and its interface share one name, so kScreenSaver is passed for both.
QDBusMessage screenSaverCall(const QString& method) {
    return QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver, method);
}

}  // namespace

DBusKeepAwake::DBusKeepAwake() = default;

DBusKeepAwake::~DBusKeepAwake() {
    sleepCall_.reset();
    screenCall_.reset();
    if (screenCookie_) {
        QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
        call << *std::exchange(screenCookie_, std::nullopt);
        QDBusConnection::sessionBus().call(call, QDBus::Block, kLastCallMs);
    }
    // The sleep lock needs no farewell call: closing the descriptor ends it.
    releaseSleep();
}

void DBusKeepAwake::holdSleep(const QString& message) {
    // A second title does not replace the first: after holdSleep("A") and holdSleep("B") the
    // system still shows the reason for A.
    if (sleepLock_ || sleepCall_) return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        reportSleepFault(bus.lastError().message());
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kLoginService, kLoginPath, kLoginManager,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << kWho
         << QStringLiteral("%1を再生するまで待っています").arg(nameOf(message))
         << QStringLiteral("block");
    sleepCall_ = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call, kAnswerTimeoutMs));
    connect(sleepCall_.get(), &QDBusPendingCallWatcher::finished, this,
            &DBusKeepAwake::sleepAnswered);
}

void DBusKeepAwake::sleepAnswered(QDBusPendingCallWatcher* call) {
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
    // Deleted later: this runs inside the watcher's own signal.
    sleepCall_.release()->deleteLater();
    // An invalid descriptor counts as a failure too: stored in sleepLock_, it would pass for a
    // hold and make holdSleep() return early from then on.
    if (reply.isError() || !reply.value().isValid()) {
        reportSleepFault(reply.error().message());
        return;
    }
    sleepLock_ = reply.value();
    sleepFaultReported_ = false;
}

void DBusKeepAwake::reportSleepFault(const QString& why) {
    // The exchange sets the flag and gives its old value, so fail, fail, success, fail prints two
    // lines: the first failure and the one after the success.
    if (std::exchange(sleepFaultReported_, true)) return;
    report(sleepFailure(why));
}

void DBusKeepAwake::reportScreenFault(const QString& why) {
    if (std::exchange(screenFaultReported_, true)) return;
    report(screenFailure(why));
}

void DBusKeepAwake::releaseSleep() {
    // A call under way can simply be dropped, for the lock hangs on the descriptor in its answer
    // and nothing has to be sent back.
    sleepCall_.reset();
    sleepLock_.reset();
}

void DBusKeepAwake::holdScreen(const QString& message) {
    if (screenCookie_ || screenCall_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        reportScreenFault(bus.lastError().message());
        return;
    }
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << kWho << QStringLiteral("%1を再生しています").arg(nameOf(message));
    screenCall_ = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call, kAnswerTimeoutMs));
    connect(screenCall_.get(), &QDBusPendingCallWatcher::finished, this,
            &DBusKeepAwake::screenAnswered);
}

void DBusKeepAwake::screenAnswered(QDBusPendingCallWatcher* call) {
    const QDBusPendingReply<uint> reply = *call;
    // Emptied before the error check, so that after a failed answer the next holdScreen() can ask
    // again.
    screenCall_.release()->deleteLater();
    if (reply.isError()) {
        reportScreenFault(reply.error().message());
        return;
    }
    screenCookie_ = reply.value();
    screenFaultReported_ = false;
}

void DBusKeepAwake::releaseScreen() {
    if (screenCall_) {
        // The cookie is not known yet: the answer is waited for, and handed straight back.
        disconnect(screenCall_.get(), nullptr, this, nullptr);
        // Taken out of screenCall_, so a new holdScreen() may ask at once while the old answer is
        // still due. The parent now owns the watcher, and if this object goes first the handler
        // below goes with it.
        QDBusPendingCallWatcher* late = screenCall_.release();
        late->setParent(this);
        connect(late, &QDBusPendingCallWatcher::finished, this, [this, late] {
            const QDBusPendingReply<uint> reply = *late;
            late->deleteLater();
            // The late cookie never enters screenCookie_, which may by then belong to a newer
            // hold.
            if (!reply.isError()) unInhibitScreen(reply.value());
        });
        return;
    }
    // Emptied as it is sent, so a second release sends nothing.
    if (screenCookie_) unInhibitScreen(*std::exchange(screenCookie_, std::nullopt));
}

void DBusKeepAwake::unInhibitScreen(uint cookie) {
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << cookie;
    // Sent without waiting: the answer says nothing the program needs.
    QDBusConnection::sessionBus().asyncCall(call, kAnswerTimeoutMs);
}

}  // namespace tw
