#include "playback/armed_hold.h"

#include "core/message.h"
#include "core/schedule.h"
#include "platform/keep_awake.h"

namespace tw {

ArmedHold::ArmedHold(const Schedule& schedule, const Message& message, KeepAwake& awake,
                     QObject* parent)
    : QObject(parent), schedule_(schedule), message_(message), awake_(awake) {
    // Armed by 確定, armed again at start, spent by its run: each reaches the hold here.
    connect(&schedule_, &Schedule::armedChanged, this, &ArmedHold::follow);
}

void ArmedHold::scheduledRunDue() {
    runPending_ = true;
    follow();
}

void ArmedHold::scheduledRunEnded() {
    runPending_ = false;
    follow();
}

void ArmedHold::playing(bool playing) {
    playing_ = playing;
    follow();
}

void ArmedHold::follow() {
    const bool armed = schedule_.Armed() || runPending_;
    // A message that waits or plays must not be slept through.
    const bool keepAwake = armed || playing_;
    if (keepAwake && !sleepHeld_) awake_.holdSleep(message_.title());
    if (!keepAwake && sleepHeld_) awake_.releaseSleep();
    sleepHeld_ = keepAwake;
    if (armed != armed_) {
        armed_ = armed;
        emit armedChanged(armed);
    }
}

}  // namespace tw
