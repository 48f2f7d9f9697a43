#pragma once

#include "app/program_state.h"
#include "platform/clock.h"

namespace tw {

class Main;

// The 200 ms tick: the clock line, the clock-time test and the countdown.
class ClockTick {
public:
    ClockTick(ProgramState& state, Clock& clock, Main& main);
    void run();

private:
    ProgramState& state_;
    Clock& clock_;
    Main& main_;
};

}  // namespace tw
