#pragma once

#include "core/armed_record.h"
#include "core/schedule.h"

#include <QDateTime>

namespace tw {

// The moments a kept schedule is written with and read back into, and what they say about
// it. Both readings of the clock given are taken together, so the two clocks agree on what
// "now" is.

// The next instant at or after `now` (to the second) at which the local clock shows
// hour:minute:second: today, or tomorrow when today's has passed. When the clock goes back,
// a time of the repeated hour comes at its next showing; when it goes forward over the time,
// the time comes as the clock passes it, as the tick finds it.
QDateTime nextClockTime(const QDateTime& now, int hour, int minute, int second);

// The wall-clock instant of a countdown deadline kept on the boot clock.
QDateTime countdownDueInstant(const QDateTime& now, double bootNow, double deadline);

// The deadline on the boot clock of a countdown due at `due` on the wall clock: a moment
// already past gives a deadline already past.
double countdownDeadlineFrom(const QDateTime& due, const QDateTime& now, double bootNow);

// The schedule as it waits at `now` / `bootNow`, with the wall-clock moment it comes due.
ArmedSchedule armedScheduleOf(const Schedule::Fields& fields, const QDateTime& now,
                              double bootNow);

// The schedule that a kept one gives back at `now` / `bootNow`, armed or not. An armed
// countdown's deadline goes back onto the boot clock, and its time left is what is left of it
// now.
Schedule::Fields scheduleFieldsOf(const ArmedSchedule& kept, const QDateTime& now,
                                  double bootNow, bool armed);

// The kept moment has come or passed at `now`: nobody was there to hear it, so it is never
// played unasked, however little late.
bool momentPassed(const ArmedSchedule& kept, const QDateTime& now);

// Whether `due` is a moment the setting comes due at: a clock time comes due when the clock
// shows it, so a `due` at another time of day was not written with these values.
bool dueFitsTheSetting(const ArmedSchedule& kept);

// Whether two kept schedules bring back the same moment with the same setting. A countdown's
// time values are what was left of it when it was kept, and its moment read back on the
// clocks may come out a millisecond apart.
bool sameKeptMoment(const ArmedSchedule& a, const ArmedSchedule& b);

}  // namespace tw
