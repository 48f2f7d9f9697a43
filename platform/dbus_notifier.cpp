/*
 * Sends each notification as one asynchronous Notify call on the session bus. notify() returns
 * once the call is on its way, and a watcher looks at the answer later just to learn of an error.
 * A missing bus and a failed call both end in reportOnce(), which shares one flag between them.
 */
#include "platform/dbus_notifier.h"

#include "desktop/application_id.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <cstdio>

namespace tw {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The server's own default for how long the notification stays.
constexpr int kServerDefaultTimeout = -1;
// The urgency hint is a byte: 0 low, 1 normal, 2 critical.
constexpr uchar kNormalUrgency = 1;
constexpr uchar kCriticalUrgency = 2;
// A service that does not answer must not keep its call, or its watcher, for long.
constexpr int kCallTimeoutMs = 5000;

}  // namespace

void DBusNotifier::notify(const QString& summary, const QString& body, Urgency urgency) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        reportOnce(bus.lastError().message().isEmpty() ? QStringLiteral("no session bus")
                                                       : bus.lastError().message());
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The urgency constants are uchar so that the variant goes out as a D-Bus byte; a plain int
    // would be sent as a 32-bit integer, which is not the type the hint calls for.
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), applicationId()},
        {QStringLiteral("urgency"), QVariant::fromValue(urgency == Urgency::Critical
                                                            ? kCriticalUrgency
                                                            : kNormalUrgency)},
    };
    // The order is fixed by the Notify signature. The 0U replaces no earlier notification, so each
    // call shows a new one, and the empty list offers no action buttons.
    call << QStringLiteral("Tellwick") << 0U << QStringLiteral("tellwick") << summary << body
         << QStringList() << hints << kServerDefaultTimeout;
    // The watcher has no parent and must outlive this call, so its own handler deletes it, after
    // success and error alike.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this](QDBusPendingCallWatcher* finished) {
                         const QDBusPendingReply<uint> reply = *finished;
                         if (reply.isError()) {
                             reportOnce(reply.error().message());
                         }
                         finished->deleteLater();
                     });
}

void DBusNotifier::reportOnce(const QString& why) {
    // The flag is not cleared by a later success, so one object prints at most one line.
    if (reported_) return;
    reported_ = true;
    std::fprintf(stderr, "tellwick: cannot show a desktop notification (%s)\n",
                 why.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace tw
