#pragma once

#include "platform/clock.h"

namespace tw {

class Dialogs;
class MainLink;
class Schedule;

// A schedule found due later than this after its moment (the machine slept, the process was
// stopped) does not start its run by itself: a message is never played to whoever happens to
// be in the room hours later.
inline constexpr double kLongestUnaskedLateness = 10 * 60;

// The 200 ms tick: writes the clock line and, when the armed schedule comes due, starts the
// scheduled run, or asks first when its moment is long past.
class ClockTick {
public:
    ClockTick(Schedule& schedule, Clock& clock, MainLink& main, Dialogs& dialogs);
    void run();

private:
    void offerMissedRun();

    Schedule& schedule_;
    Clock& clock_;
    MainLink& main_;
    Dialogs& dialogs_;
    bool asking_ = false;  // ticks go on while the question is open
};

}  // namespace tw
