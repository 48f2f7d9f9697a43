#include "core/schedule.h"

#include "core/countdown.h"

#include <algorithm>
#include <cmath>

namespace tw {
namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;
// A forward jump of the clock longer than this is taken for a clock set back a little,
// unless the boot clock went on as far: then the time really passed (a stop, a suspend).
constexpr int kLongestForwardJump = kSecondsPerDay / 2;
// How far the time of day may stray from the boot clock over a stop (the wall clock set right
// again after a resume) and still be taken for the same passing of time.
constexpr double kClockPaceTolerance = 60;

int forwardDistance(int from, int to) {
    return ((to - from) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
}

}  // namespace

Schedule::Schedule(QObject* parent) : QObject(parent) {}

void Schedule::restore(const Fields& fields) {
    const bool optionChanges = fields.option != fields_.option;
    const bool armedChanges = fields.Armed != fields_.Armed;
    fields_ = fields;
    confirmedSetting_ = fields;
    countdownSpent_ = false;
    previous_.reset();
    emit restored();
    if (optionChanges) emit optionChosen(fields_.option);
    if (armedChanges) emit armedChanged(fields_.Armed);
}

void Schedule::choose(ScheduleOption option) {
    if (option != fields_.option) {
        fields_.option = option;
        emit optionChosen(option);
    }
}

void Schedule::choose(ScheduleOption option, double bootSeconds) {
    switch (option) {
        case ScheduleOption::ClockTime:
            break;
        case ScheduleOption::Countdown:
            if (option != fields_.option && fields_.Armed) startStoredCountdown(bootSeconds);
            break;
    }
    choose(option);
}

void Schedule::startStoredCountdown(double bootSeconds) {
    if (!fields_.KDeadline && !countdownSpent_) {
        fields_.KDeadline = countdownDeadline(bootSeconds, fields_.KH, fields_.KM, fields_.KS);
    }
}

void Schedule::confirm(qint16 zh, qint16 zm, qint16 zs, qint16 kh, qint16 km, qint16 ks,
                       double bootSeconds) {
    fields_.ZH = zh;
    fields_.ZM = zm;
    fields_.ZS = zs;
    fields_.KH = kh;
    fields_.KM = km;
    fields_.KS = ks;
    confirmedSetting_ = fields_;
    countdownSpent_ = false;
    switch (fields_.option) {
        case ScheduleOption::ClockTime:
            fields_.KDeadline.reset();
            break;
        case ScheduleOption::Countdown:
            fields_.KDeadline = countdownDeadline(bootSeconds, kh, km, ks);
            break;
    }
    emit confirmed();
}

void Schedule::arm() {
    if (!fields_.Armed) {
        fields_.Armed = true;
        emit armedChanged(true);
    }
}

void Schedule::disarm() {
    if (fields_.Armed) {
        fields_.Armed = false;
        emit armedChanged(false);
    }
}

void Schedule::spend() {
    // Each option says whether its run spends it.
    switch (fields_.option) {
        case ScheduleOption::ClockTime:
        case ScheduleOption::Countdown:
            disarm();
            break;
    }
}

bool Schedule::due(const QTime& timeOfDay, double bootSeconds) {
    if (!fields_.Armed) {
        previous_.reset();
        return false;
    }
    switch (fields_.option) {
        case ScheduleOption::ClockTime: {
            const bool now = clockTimeDue(timeOfDay, bootSeconds);
            if (now) lateBy_ = clockTimeLateness(timeOfDay, bootSeconds);
            previous_ = Watched{timeOfDay.msecsSinceStartOfDay() / 1000, fields_.ZH, fields_.ZM,
                                fields_.ZS, bootSeconds};
            return now;
        }
        case ScheduleOption::Countdown:
            // A countdown makes no comparison with the clock.
            previous_.reset();
            return countdownDue(bootSeconds);
    }
    return false;
}

std::optional<double> Schedule::secondsToMoment(const QTime& timeOfDay, double bootSeconds) const {
    if (!fields_.Armed) return std::nullopt;
    switch (fields_.option) {
        case ScheduleOption::ClockTime: {
            constexpr qint64 kMsPerDay = qint64{kSecondsPerDay} * 1000;
            const qint64 target =
                (qint64{fields_.ZH} * 3600 + qint64{fields_.ZM} * 60 + fields_.ZS) * 1000;
            const qint64 ms =
                ((target - timeOfDay.msecsSinceStartOfDay()) % kMsPerDay + kMsPerDay) % kMsPerDay;
            return static_cast<double>(ms) / 1000.0;
        }
        case ScheduleOption::Countdown:
            if (!fields_.KDeadline) return std::nullopt;
            return *fields_.KDeadline - bootSeconds;
    }
    return std::nullopt;
}

bool Schedule::clockTimeDue(const QTime& now, double bootSeconds) const {
    const Fields& f = fields_;
    if (now.hour() == f.ZH && now.minute() == f.ZM && now.second() == f.ZS) {
        return true;
    }
    // The stored moment came between the previous call and this one, with the same schedule
    // watched at both.
    if (!previous_ || previous_->hour != f.ZH || previous_->minute != f.ZM ||
        previous_->second != f.ZS) {
        return false;
    }
    const int target = f.ZH * 3600 + f.ZM * 60 + f.ZS;
    const int nowSecond = now.msecsSinceStartOfDay() / 1000;
    const int covered = forwardDistance(previous_->secondOfDay, nowSecond);
    const int toTarget = forwardDistance(previous_->secondOfDay, target);
    if (toTarget == 0) return false;
    // The time of day kept pace with the boot clock: as much time passed as the boot clock
    // says, however long the process stood stopped or the machine slept, whole days too.
    const double passed = bootSeconds - previous_->bootSeconds;
    const double stray = std::remainder(covered - passed, kSecondsPerDay);
    if (std::abs(stray) <= kClockPaceTolerance) {
        // The time of day covered, with the whole days the boot clock adds to it.
        return toTarget <= passed + stray;
    }
    // Otherwise the clock was set: forward over the moment, or back.
    return covered > 0 && covered <= kLongestForwardJump && toTarget <= covered;
}

double Schedule::clockTimeLateness(const QTime& now, double bootSeconds) const {
    const int target = fields_.ZH * 3600 + fields_.ZM * 60 + fields_.ZS;
    const double intoSecond = now.msec() / 1000.0;
    if (!previous_) return forwardDistance(target, now.msecsSinceStartOfDay() / 1000) + intoSecond;
    // The time of day says only which second it is; the boot clock, which runs on while the
    // machine sleeps or the process stands stopped, says how long ago the moment was, even a
    // whole day of sleep that brought the clock back to the same time.
    const int toTarget = forwardDistance(previous_->secondOfDay, target);
    return std::max(intoSecond, bootSeconds - previous_->bootSeconds - toTarget);
}

bool Schedule::countdownDue(double bootSeconds) {
    // A clock time was confirmed and the countdown option chosen since: the countdown values
    // stored at that confirmation count down from now.
    startStoredCountdown(bootSeconds);
    if (!fields_.KDeadline) return false;
    const CountdownLeft left = countdownLeft(*fields_.KDeadline, bootSeconds);
    if (left.hours != fields_.KH || left.minutes != fields_.KM || left.seconds != fields_.KS) {
        fields_.KH = left.hours;
        fields_.KM = left.minutes;
        fields_.KS = left.seconds;
        emit countdownStepped();
    }
    if (!left.due()) {
        return false;
    }
    lateBy_ = bootSeconds - *fields_.KDeadline;
    // Taken before the run, so that a countdown confirmed during it is kept.
    fields_.KDeadline.reset();
    countdownSpent_ = true;
    return true;
}

}  // namespace tw
