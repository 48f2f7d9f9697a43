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

    // Seconds since midnight of the countdown's last step; unset until the first countdown
    // confirmation, and then counted as 0.
    std::optional<float> KLast;
    // The same moment on the monotonic clock: the countdown measures its steps on it, so a
    // countdown running across midnight keeps stepping.
    std::optional<double> KLastMonotonic;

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
