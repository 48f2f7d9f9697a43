#include "core/armed_moment.h"

#include "core/countdown.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tw {

namespace {

// The local date and time the clock shows at `secs` since the epoch come before (negative),
// at (zero) or after (positive) `day` at `wanted`.
int compareShown(qint64 secs, QDate day, QTime wanted) {
    const QDateTime shown = QDateTime::fromSecsSinceEpoch(secs);
    if (shown.date() != day) return shown.date() < day ? -1 : 1;
    const QTime time = shown.time();
    return time < wanted ? -1 : (time == wanted ? 0 : 1);
}

// The first instant at or after `from` at which the local clock shows `day` at `wanted`:
// in the hour repeated when the clock goes back, the first showing not yet passed; in the
// hour skipped when it goes forward, the instant the clock passes it.
std::optional<qint64> firstShowing(QDate day, QTime wanted, qint64 from) {
    const qint64 asUtc = QDateTime(day, wanted, Qt::UTC).toSecsSinceEpoch();
    // The offsets from UTC the day has, before and after a change of the clock.
    const QList<int> offsets{QDateTime(day, QTime(0, 0)).offsetFromUtc(),
                             QDateTime(day, QTime(12, 0)).offsetFromUtc(),
                             QDateTime(day.addDays(1), QTime(0, 0)).offsetFromUtc()};
    std::optional<qint64> first;
    bool shownAtAll = false;
    for (const int offset : offsets) {
        const qint64 at = asUtc - offset;
        if (compareShown(at, day, wanted) != 0) continue;
        shownAtAll = true;
        if (at >= from && (!first || at < *first)) first = at;
    }
    if (first || shownAtAll) return first;
    // Skipped: the clock jumps over it, between the instants the two offsets give.
    qint64 before = asUtc - *std::max_element(offsets.begin(), offsets.end());
    qint64 after = asUtc - *std::min_element(offsets.begin(), offsets.end());
    if (compareShown(before, day, wanted) >= 0 || compareShown(after, day, wanted) <= 0) {
        return std::nullopt;
    }
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        (compareShown(middle, day, wanted) < 0 ? before : after) = middle;
    }
    if (after < from) return std::nullopt;
    return after;
}

}  // namespace

QDateTime nextClockTime(const QDateTime& now, int hour, int minute, int second) {
    const QTime wanted(hour, minute, second);
    // Within its own second the moment is now.
    const qint64 from = now.toSecsSinceEpoch();
    const QDate today = now.toLocalTime().date();
    for (int days = 0; days <= 2; ++days) {
        if (const std::optional<qint64> at = firstShowing(today.addDays(days), wanted, from)) {
            return QDateTime::fromSecsSinceEpoch(*at);
        }
    }
    return QDateTime(today.addDays(1), wanted);
}

QDateTime countdownDueInstant(const QDateTime& now, double bootNow, double deadline) {
    return now.addMSecs(std::llround((deadline - bootNow) * 1000.0));
}

double countdownDeadlineFrom(const QDateTime& due, const QDateTime& now, double bootNow) {
    return bootNow + static_cast<double>(now.msecsTo(due)) / 1000.0;
}

ArmedSchedule armedScheduleOf(const Schedule::Fields& fields, const QDateTime& now,
                              double bootNow) {
    switch (fields.option) {
        case ScheduleOption::ClockTime:
            break;
        case ScheduleOption::Countdown:
            if (fields.KDeadline) {
                return {fields, countdownDueInstant(now, bootNow, *fields.KDeadline)};
            }
            // A countdown that has not started has no deadline yet: the record names a moment
            // it can be read back with, the clock time's next showing.
            break;
    }
    return {fields, nextClockTime(now, fields.ZH, fields.ZM, fields.ZS)};
}

Schedule::Fields scheduleFieldsOf(const ArmedSchedule& kept, const QDateTime& now,
                                  double bootNow, bool armed) {
    Schedule::Fields fields;
    static_cast<ScheduleSetting&>(fields) = kept;
    fields.Armed = armed;
    switch (kept.option) {
        case ScheduleOption::ClockTime:
            break;
        case ScheduleOption::Countdown:
            if (armed) {
                const double deadline = countdownDeadlineFrom(kept.due, now, bootNow);
                const CountdownLeft left = countdownLeft(deadline, bootNow);
                fields.KDeadline = deadline;
                fields.KH = left.hours;
                fields.KM = left.minutes;
                fields.KS = left.seconds;
            }
            break;
    }
    return fields;
}

bool momentPassed(const ArmedSchedule& kept, const QDateTime& now) {
    return kept.due <= now;
}

bool dueFitsTheSetting(const ArmedSchedule& kept) {
    switch (kept.option) {
        case ScheduleOption::ClockTime: {
            // Where that time does not exist on the day (the clock was put forward over it),
            // the moment comes at the end of the gap instead.
            const QDateTime local = kept.due.toLocalTime();
            const QTime clockTime(kept.ZH, kept.ZM, kept.ZS);
            return local.time() == clockTime || !QDateTime(local.date(), clockTime).isValid();
        }
        case ScheduleOption::Countdown:
            return true;
    }
    return false;
}

bool sameKeptMoment(const ArmedSchedule& a, const ArmedSchedule& b) {
    constexpr qint64 kSameMomentMs = 1000;
    const bool sameClockTime =
        a.option == b.option && a.ZH == b.ZH && a.ZM == b.ZM && a.ZS == b.ZS;
    bool sameCountdown = false;
    switch (a.option) {
        case ScheduleOption::ClockTime:
            sameCountdown = a.KH == b.KH && a.KM == b.KM && a.KS == b.KS;
            break;
        case ScheduleOption::Countdown:
            // What is left of it changes with every write; its deadline says it all.
            sameCountdown = true;
            break;
    }
    return sameClockTime && sameCountdown && a.due.isValid() && b.due.isValid() &&
           std::abs(a.due.msecsTo(b.due)) < kSameMomentMs;
}

}  // namespace tw
