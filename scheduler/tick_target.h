#pragma once

namespace tw {

// The scheduled run that the tick starts when the schedule comes due: the playbacks start it
// themselves.
class TickTarget {
public:
    virtual ~TickTarget() = default;

    // A scheduled run plays inside the tick that started it; ticks that fire inside its pumps
    // are skipped.
    virtual bool scheduledRunInProgress() const = 0;
    // Starts the scheduled run.
    virtual void scheduled() = 0;
};

}  // namespace tw
