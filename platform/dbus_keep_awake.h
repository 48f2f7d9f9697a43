#pragma once

#include "platform/keep_awake.h"

#include <QDBusUnixFileDescriptor>
#include <optional>

namespace tw {

// KeepAwake through the desktop's own services on D-Bus: the login manager's inhibitor lock
// on the system bus (held for as long as its descriptor stays open) and the screen saver's
// inhibit cookie on the session bus. A bus or a service that is not there costs one line on
// standard error per attempt, and nothing else.
class DBusKeepAwake final : public KeepAwake {
public:
    DBusKeepAwake() = default;
    ~DBusKeepAwake() override;
    DBusKeepAwake(const DBusKeepAwake&) = delete;
    DBusKeepAwake& operator=(const DBusKeepAwake&) = delete;

    void holdSleep(const QString& message) override;
    void releaseSleep() override;
    void holdScreen(const QString& message) override;
    void releaseScreen() override;

private:
    // Closing the last copy of the descriptor is what ends the lock.
    std::optional<QDBusUnixFileDescriptor> sleepLock_;
    std::optional<uint> screenCookie_;
};

}  // namespace tw
