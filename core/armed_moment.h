#pragma once

#include <QDateTime>

namespace tw {

// The moments a kept schedule is written with and read back into. Both readings of the
// clock given are taken together, so the two clocks agree on what "now" is.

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

}  // namespace tw
