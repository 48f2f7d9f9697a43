#pragma once

#include <QTime>

namespace tw {

// The system clock, as the program reads it: local time of day for what is shown and
// compared, and a monotonic clock for every duration, so that midnight or a clock that is
// set forward never stretches or freezes a countdown or a playback.
class Clock {
public:
    virtual ~Clock() = default;

    // Local time of day, to the millisecond.
    virtual QTime timeOfDay() const = 0;

    // Seconds on a clock that never jumps; only differences of two readings mean anything.
    virtual double monotonicSeconds() const = 0;

    // Lets the thread rest; a test clock advances instead of waiting.
    virtual void sleepFor(double seconds) = 0;

    // Seconds since local midnight, with fractions, in single precision.
    float secondsSinceMidnight() const {
        return static_cast<float>(timeOfDay().msecsSinceStartOfDay()) / 1000.0f;
    }
};

}  // namespace tw
