#pragma once

#include "platform/keep_awake.h"

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <memory>
#include <optional>

class QDBusPendingCallWatcher;

namespace tw {

// KeepAwake through the desktop's own services on D-Bus: the login manager's inhibitor lock
// on the system bus (held for as long as its descriptor stays open) and the screen saver's
// inhibit cookie on the session bus. Every call is made without waiting for its answer, and
// the hold is taken when the answer comes: a service that is slow or never answers costs the
// window nothing. A bus or a service that is not there costs one line on standard error, and
// nothing else: the attempts after it (確定, then the run's start) say nothing more until a
// hold has been taken again.
class DBusKeepAwake final : public QObject, public KeepAwake {
    Q_OBJECT

public:
    DBusKeepAwake();
    ~DBusKeepAwake() override;
    DBusKeepAwake(const DBusKeepAwake&) = delete;
    DBusKeepAwake& operator=(const DBusKeepAwake&) = delete;

    // Holding while a hold is held or asked for keeps that one.
    void holdSleep(const QString& message) override;
    void releaseSleep() override;
    void holdScreen(const QString& message) override;
    void releaseScreen() override;

private:
    void sleepAnswered(QDBusPendingCallWatcher* call);
    void screenAnswered(QDBusPendingCallWatcher* call);
    void unInhibitScreen(uint cookie);
    void reportSleepFault(const QString& why);
    void reportScreenFault(const QString& why);

    // Closing the last copy of the descriptor is what ends the lock.
    std::optional<QDBusUnixFileDescriptor> sleepLock_;
    std::optional<uint> screenCookie_;
    // The calls under way; a release drops its call, and an answer that comes after that is
    // let go at once.
    std::unique_ptr<QDBusPendingCallWatcher> sleepCall_;
    std::unique_ptr<QDBusPendingCallWatcher> screenCall_;
    bool sleepFaultReported_ = false;
    bool screenFaultReported_ = false;
};

}  // namespace tw
