#pragma once

#include "core/plist_rec.h"

#include <QtGlobal>
#include <optional>

namespace tw {

// The program-wide state: one instance from start to exit, its fields read and written in
// place by the windows, the tick and the playbacks.
struct ProgramState {
    // The clock-time schedule.
    qint16 ZH = 0;
    qint16 ZM = 0;
    qint16 ZS = 0;
    // The countdown's time left; KH may fall below zero.
    qint16 KH = 0;
    qint16 KM = 0;
    qint16 KS = 0;

    bool Armed = false;    // a confirmed schedule is waiting to come due
    bool Playing = false;  // a play pass is running
    bool StopReq = false;  // a guarded action happened during a play pass

    // The moment the countdown comes due, in the clock's boot seconds: set by a confirmation
    // in countdown mode, cleared by one in clock-time mode and when it comes due. The time
    // left in KH, KM and KS is derived from it at every tick.
    std::optional<double> KDeadline;

    PListRec PList;
};

// Run first by every handler of a user action that spoils a playback's timing: the action
// still happens, and the running play pass stops at its next check.
inline void interactionGuard(ProgramState& state) {
    if (state.Playing) {
        state.StopReq = true;
    }
}

}  // namespace tw
