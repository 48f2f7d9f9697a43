#pragma once

#include "platform/clock.h"

#include <functional>

namespace tw::test {

// A clock that moves only when told to. Sleeping advances it at once, so waits cost no time.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QTime start = QTime(12, 0, 0));

    QTime timeOfDay() const override;
    double monotonicSeconds() const override { return monotonic_; }
    void sleepFor(double seconds) override;

    // Moves both clocks forward; the time of day wraps at midnight.
    void advance(double seconds);
    // Sets the time of day alone, as when the user sets the system clock.
    void setTimeOfDay(QTime time);

    int timeOfDayReads() const { return reads_; }
    double totalSlept() const { return slept_; }
    // Called after every sleep, with the clock already advanced.
    std::function<void()> onSleep;

private:
    qint64 msecsOfDay_;  // wall clock, as milliseconds since midnight
    double fraction_ = 0;  // sub-millisecond part of the wall clock
    double monotonic_ = 1000.0;
    mutable int reads_ = 0;
    double slept_ = 0;
};

}  // namespace tw::test
