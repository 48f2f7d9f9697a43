#pragma once

#include <QString>

namespace tw {

// Keeps the machine awake for a message: it must not sleep or go idle while a message waits
// to play or plays, and the screen saver must not start while it plays. Neither hold may
// fail loudly: without them the program goes on, and the message may come late.
class KeepAwake {
public:
    virtual ~KeepAwake() = default;

    // Holds the machine awake; `message` is the message's title, for the reason the system
    // shows. Holding again while held keeps the hold there is.
    virtual void holdSleep(const QString& message) = 0;
    // Lets the machine sleep again; harmless when nothing is held.
    virtual void releaseSleep() = 0;

    // The same for the screen saver.
    virtual void holdScreen(const QString& message) = 0;
    virtual void releaseScreen() = 0;
};

}  // namespace tw
