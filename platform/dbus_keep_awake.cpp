#include "platform/dbus_keep_awake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <cstdio>

namespace tw {
namespace {

// A bus that does not answer must not hold the window up for long.
constexpr int kCallTimeoutMs = 1000;

const QString kLoginService = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kWho = QStringLiteral("Tellwick");

QString nameOf(const QString& message) {
    return message.isEmpty() ? QStringLiteral("メッセージ")
                             : QStringLiteral("メッセージ「%1」").arg(message);
}

void report(const QString& line) {
    std::fprintf(stderr, "tellwick: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString whyNot(const QDBusConnection& bus, const QDBusError& error) {
    const QString why = bus.isConnected() ? error.message() : bus.lastError().message();
    return why.isEmpty() ? QStringLiteral("no bus") : why;
}

}  // namespace

DBusKeepAwake::~DBusKeepAwake() {
    releaseScreen();
    releaseSleep();
}

void DBusKeepAwake::holdSleep(const QString& message) {
    if (sleepLock_) return;
    QDBusConnection bus = QDBusConnection::systemBus();
    QDBusMessage call = QDBusMessage::createMethodCall(kLoginService, kLoginPath, kLoginManager,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << kWho
         << QStringLiteral("%1を再生するまで待っています").arg(nameOf(message))
         << QStringLiteral("block");
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        bus.isConnected()
            ? QDBusReply<QDBusUnixFileDescriptor>(bus.call(call, QDBus::Block, kCallTimeoutMs))
            : QDBusReply<QDBusUnixFileDescriptor>(QDBusError());
    if (!reply.isValid() || !reply.value().isValid()) {
        report(QStringLiteral("cannot keep the machine from sleeping (%1); it may sleep through "
                              "the message")
                   .arg(whyNot(bus, reply.error())));
        return;
    }
    sleepLock_ = reply.value();
}

void DBusKeepAwake::releaseSleep() {
    sleepLock_.reset();
}

void DBusKeepAwake::holdScreen(const QString& message) {
    if (screenCookie_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver,
                                                       QStringLiteral("Inhibit"));
    call << kWho << QStringLiteral("%1を再生しています").arg(nameOf(message));
    const QDBusReply<uint> reply =
        bus.isConnected() ? QDBusReply<uint>(bus.call(call, QDBus::Block, kCallTimeoutMs))
                          : QDBusReply<uint>(QDBusError());
    if (!reply.isValid()) {
        report(QStringLiteral("cannot keep the screen saver off (%1)")
                   .arg(whyNot(bus, reply.error())));
        return;
    }
    screenCookie_ = reply.value();
}

void DBusKeepAwake::releaseScreen() {
    if (!screenCookie_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver,
                                                       QStringLiteral("UnInhibit"));
    call << *screenCookie_;
    screenCookie_.reset();
    // Waited for, so that it has gone out before a program that ends right after.
    bus.call(call, QDBus::Block, kCallTimeoutMs);
}

}  // namespace tw
