#pragma once

#include "core/program_state.h"
#include "platform/clock.h"

#include <QString>
#include <optional>

namespace tw {

class MainLink;

// The 200 ms tick: writes the clock line and, while a schedule is armed, tests a clock-time
// schedule or shows what is left of the countdown, and starts the scheduled run when it comes
// due.
class ClockTick {
public:
    ClockTick(ProgramState& state, Clock& clock, MainLink& main);
    void run();

private:
    bool clockTimeDue(const QTime& now) const;
    void followCountdown();

    ProgramState& state_;
    Clock& clock_;
    MainLink& main_;

    // What the previous tick saw of a clock-time schedule, so that a moment that fell
    // between two ticks (a late tick, a resume, a clock set forward) is not missed.
    struct Watched {
        int secondOfDay;
        qint16 hour;
        qint16 minute;
        qint16 second;
    };
    std::optional<Watched> previous_;
};

}  // namespace tw
