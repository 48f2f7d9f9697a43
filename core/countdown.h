#pragma once

#include <QtGlobal>

namespace tw {

// A countdown is kept as the moment it comes due, on the clock's boot seconds, so that late
// ticks, a stalled process or a suspend never stretch it.

// The moment a countdown of hours:minutes:seconds confirmed at `now` comes due.
double countdownDeadline(double now, qint16 hours, qint16 minutes, qint16 seconds);

// The whole seconds left on a countdown, split as the countdown line shows them.
struct CountdownLeft {
    qint16 hours = 0;
    qint16 minutes = 0;
    qint16 seconds = 0;

    bool due() const { return hours == 0 && minutes == 0 && seconds == 0; }
};

// What is left at `now` of the countdown due at `deadline`: rounded up to whole seconds, so
// that it reads 0:0:0 only once the deadline is reached, and never less.
CountdownLeft countdownLeft(double deadline, double now);

}  // namespace tw
