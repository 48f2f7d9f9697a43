#pragma once

#include "platform/keep_awake.h"

#include <QStringList>

namespace tw::test {

// Records what is held, and every hold and release as a line ("sleep 誕生日", "-sleep",
// "screen 誕生日", "-screen"). A hold while held and a release with nothing held change
// nothing and are not recorded, as with the real locks.
class FakeKeepAwake final : public KeepAwake {
public:
    void holdSleep(const QString& message) override {
        if (sleepHeld) return;
        sleepHeld = true;
        log << QStringLiteral("sleep ") + message;
    }
    void releaseSleep() override {
        if (!sleepHeld) return;
        sleepHeld = false;
        log << QStringLiteral("-sleep");
    }
    void holdScreen(const QString& message) override {
        if (screenHeld) return;
        screenHeld = true;
        log << QStringLiteral("screen ") + message;
    }
    void releaseScreen() override {
        if (!screenHeld) return;
        screenHeld = false;
        log << QStringLiteral("-screen");
    }

    bool sleepHeld = false;
    bool screenHeld = false;
    QStringList log;
};

}  // namespace tw::test
