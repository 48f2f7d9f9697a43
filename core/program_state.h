#pragma once

namespace tw {

// What every part shares while the program runs: whether a play pass is running, and whether
// something done during it asks it to stop. One instance from start to exit; the message and
// its schedule are models of their own (core/message.h, core/schedule.h).
struct ProgramState {
    bool Playing = false;  // a play pass is running
    bool StopReq = false;  // a guarded action happened during a play pass
};

// Run first by every handler of a user action that spoils a playback's timing: the action
// still happens, and the running play pass stops at its next check.
inline void interactionGuard(ProgramState& state) {
    if (state.Playing) {
        state.StopReq = true;
    }
}

}  // namespace tw
