#include "core/schedule.h"

#include "core/countdown.h"

namespace tw {
namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;
// A forward jump of the clock longer than this is taken for a clock set back a little.
constexpr int kLongestForwardJump = kSecondsPerDay / 2;

int forwardDistance(int from, int to) {
    return ((to - from) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
}

}  // namespace

Schedule::Schedule(QObject* parent) : QObject(parent) {}

void Schedule::restore(const Fields& fields) {
    const bool optionChanges = fields.option != fields_.option;
    const bool armedChanges = fields.Armed != fields_.Armed;
    fields_ = fields;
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

void Schedule::confirm(qint16 zh, qint16 zm, qint16 zs, qint16 kh, qint16 km, qint16 ks,
                       double bootSeconds) {
    fields_.ZH = zh;
    fields_.ZM = zm;
    fields_.ZS = zs;
    fields_.KH = kh;
    fields_.KM = km;
    fields_.KS = ks;
    if (fields_.option == ScheduleOption::Countdown) {
        fields_.KDeadline = countdownDeadline(bootSeconds, kh, km, ks);
    } else {
        fields_.KDeadline.reset();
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

bool Schedule::due(const QTime& timeOfDay, double bootSeconds) {
    if (!fields_.Armed) {
        previous_.reset();
        return false;
    }
    if (fields_.option == ScheduleOption::ClockTime) {
        const bool now = clockTimeDue(timeOfDay);
        previous_ =
            Watched{timeOfDay.msecsSinceStartOfDay() / 1000, fields_.ZH, fields_.ZM, fields_.ZS};
        return now;
    }
    // A countdown makes no comparison with the clock.
    previous_.reset();
    return countdownDue(bootSeconds);
}

bool Schedule::clockTimeDue(const QTime& now) const {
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
    if (covered == 0 || covered > kLongestForwardJump) {
        return false;
    }
    const int toTarget = forwardDistance(previous_->secondOfDay, target);
    return toTarget > 0 && toTarget <= covered;
}

bool Schedule::countdownDue(double bootSeconds) {
    // Only a confirmation in countdown mode starts a countdown: choosing the option alone
    // leaves nothing to count.
    if (!fields_.KDeadline) {
        return false;
    }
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
    // Taken before the run, so that a countdown confirmed during it is kept.
    fields_.KDeadline.reset();
    return true;
}

}  // namespace tw
