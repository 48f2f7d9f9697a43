#pragma once

#include <QString>

namespace tw {

// What the tick drives: the main window's clock line, and the scheduled run.
class TickTarget {
public:
    virtual ~TickTarget() = default;

    virtual void showClockLine(const QString& text) = 0;
    // The main window's status box, for a schedule whose moment is long past.
    virtual void showStatus(const QString& text) = 0;
    // A scheduled run plays inside the tick that started it; ticks that fire inside its pumps
    // are skipped.
    virtual bool scheduledRunInProgress() const = 0;
    virtual void startScheduledRun() = 0;
};

}  // namespace tw
