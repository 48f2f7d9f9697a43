#pragma once

#include <QDateTime>
#include <QTime>

namespace tw {

// The system clock, as the program reads it: local time of day for what is shown and
// compared, and two clocks that never jump for durations, so that midnight or a clock that is
// set forward never stretches or freezes a countdown or a playback.
class Clock {
public:
    virtual ~Clock() = default;

    // Local time of day, to the millisecond.
    virtual QTime timeOfDay() const = 0;

    // The date and time of day as an instant, for a moment kept for the next start of the
    // program: a reading of the other two clocks means nothing after a reboot.
    virtual QDateTime dateTime() const = 0;

    // Seconds on a clock that never jumps and stands still while the machine is suspended, as
    // the sound does; only differences of two readings mean anything.
    virtual double monotonicSeconds() const = 0;

    // Seconds on a clock that never jumps and goes on counting while the machine is suspended:
    // a countdown's deadline is a moment on it, so a suspend does not put the message off.
    virtual double bootSeconds() const = 0;

    // How far into the current second the clock is, in milliseconds. The tick keeps in step
    // with it several times a second, so the real clock answers without a time-zone lookup.
    virtual int millisecondIntoSecond() const { return timeOfDay().msec(); }

    // Lets the thread rest; a test clock advances instead of waiting.
    virtual void sleepFor(double seconds) = 0;

    // Seconds since local midnight, with fractions, in single precision.
    float secondsSinceMidnight() const {
        return static_cast<float>(timeOfDay().msecsSinceStartOfDay()) / 1000.0f;
    }
};

}  // namespace tw
