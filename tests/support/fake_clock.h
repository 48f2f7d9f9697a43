#pragma once

#include "platform/clock.h"

#include <functional>

namespace tw::test {

// A clock that moves only when told to. Sleeping advances it at once, so waits cost no time.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QTime start = QTime(12, 0, 0), QDate date = QDate(2026, 12, 20));

    QTime timeOfDay() const override;
    // The date moves on at midnight with the time of day.
    QDateTime dateTime() const override;
    double monotonicSeconds() const override { return static_cast<double>(monotonicNs_) / 1e9; }
    double bootSeconds() const override { return static_cast<double>(bootNs_) / 1e9; }
    void sleepFor(double seconds) override;

    // Moves every clock forward, as time passes while the program runs or stands stalled; the
    // time of day wraps at midnight.
    void advance(double seconds);
    // The machine sleeps for a while: the time of day and the boot clock move on, the
    // monotonic clock does not.
    void suspend(double seconds);
    // Sets the time of day alone, as when the user sets the system clock.
    void setTimeOfDay(QTime time);
    void setDate(QDate date) { date_ = date; }

    int timeOfDayReads() const { return reads_; }
    double totalSlept() const { return slept_; }
    // Called after every sleep, with the clock already advanced.
    std::function<void()> onSleep;

private:
    // Both clocks count whole nanoseconds, so that five steps of 0.2 s make exactly 1 s.
    qint64 nsOfDay_;
    QDate date_;
    qint64 monotonicNs_ = 1000LL * 1000 * 1000 * 1000;
    qint64 bootNs_ = 2000LL * 1000 * 1000 * 1000;
    mutable int reads_ = 0;
    double slept_ = 0;
};

}  // namespace tw::test
