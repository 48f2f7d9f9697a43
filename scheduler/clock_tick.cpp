#include "scheduler/clock_tick.h"

#include "core/countdown.h"
#include "core/main_link.h"
#include "core/message_link.h"
#include "core/schedule_text.h"

namespace tw {
namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;
// A forward jump of the clock longer than this is taken for a clock set back a little.
constexpr int kLongestForwardJump = kSecondsPerDay / 2;

int forwardDistance(int from, int to) {
    return ((to - from) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
}

}  // namespace

ClockTick::ClockTick(ProgramState& state, Clock& clock, MainLink& main)
    : state_(state), clock_(clock), main_(main) {}

void ClockTick::run() {
    const QTime now = clock_.timeOfDay();
    // The clock line keeps a space after the seconds.
    main_.setClockLine(clockTimeCaption(now.hour(), now.minute(), now.second()) + u' ');
    if (!state_.Armed) {
        previous_.reset();
        return;
    }

    const MessageLink& message = main_.message();
    if (message.chosenSchedule() == ScheduleOption::ClockTime) {
        const bool due = clockTimeDue(now);
        previous_ = Watched{now.msecsSinceStartOfDay() / 1000, state_.ZH, state_.ZM, state_.ZS};
        if (due) {
            main_.Saisei();
        }
    } else {
        // A countdown makes no comparison with the clock.
        previous_.reset();
    }

    if (message.chosenSchedule() != ScheduleOption::Countdown) {
        return;
    }
    followCountdown();
}

bool ClockTick::clockTimeDue(const QTime& now) const {
    if (now.hour() == state_.ZH && now.minute() == state_.ZM && now.second() == state_.ZS) {
        return true;
    }
    // The stored moment came between the previous tick and this one, with the same schedule
    // watched at both.
    if (!previous_ || previous_->hour != state_.ZH || previous_->minute != state_.ZM ||
        previous_->second != state_.ZS) {
        return false;
    }
    const int target = state_.ZH * 3600 + state_.ZM * 60 + state_.ZS;
    const int nowSecond = now.msecsSinceStartOfDay() / 1000;
    const int covered = forwardDistance(previous_->secondOfDay, nowSecond);
    if (covered == 0 || covered > kLongestForwardJump) {
        return false;
    }
    const int toTarget = forwardDistance(previous_->secondOfDay, target);
    return toTarget > 0 && toTarget <= covered;
}

void ClockTick::followCountdown() {
    // Only a confirmation in countdown mode starts a countdown: choosing the option alone
    // leaves nothing to count.
    if (!state_.KDeadline) {
        return;
    }
    const CountdownLeft left = countdownLeft(*state_.KDeadline, clock_.bootSeconds());
    if (left.hours != state_.KH || left.minutes != state_.KM || left.seconds != state_.KS) {
        state_.KH = left.hours;
        state_.KM = left.minutes;
        state_.KS = left.seconds;
        main_.updatePlayTime(countdownCaption(state_.KH, state_.KM, state_.KS));
    }
    if (left.due()) {
        // Taken before the run, so that a countdown confirmed during it is kept.
        state_.KDeadline.reset();
        main_.Saisei();
    }
}

}  // namespace tw
