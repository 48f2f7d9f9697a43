#pragma once

#include "platform/clock.h"

namespace tw {

class MainLink;
class Schedule;

// The 200 ms tick: writes the clock line and, when the armed schedule comes due, starts the
// scheduled run.
class ClockTick {
public:
    ClockTick(Schedule& schedule, Clock& clock, MainLink& main);
    void run();

private:
    Schedule& schedule_;
    Clock& clock_;
    MainLink& main_;
};

}  // namespace tw
