/*
 * Keeps time as nanosecond counters that tests move by hand. sleepFor() goes through advance(),
 * and advance() through suspend(), so each step adds one more clock to those moved below it.
 */
#include "support/fake_clock.h"

#include <cmath>

namespace tw::test {

namespace {
constexpr qint64 kNsPerMs = qint64{1000} * 1000;
constexpr qint64 kNsPerDay = 24LL * 60 * 60 * 1000 * kNsPerMs;
}  // namespace

FakeClock::FakeClock(QTime start, QDate date)
    : nsOfDay_(start.msecsSinceStartOfDay() * kNsPerMs), date_(date) {}

QTime FakeClock::timeOfDay() const {
    // Only this reader counts its calls; dateTime() leaves the count alone.
    ++reads_;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(nsOfDay_ / kNsPerMs));
}

QDateTime FakeClock::dateTime() const {
    return QDateTime(date_, QTime::fromMSecsSinceStartOfDay(static_cast<int>(nsOfDay_ / kNsPerMs)));
}

void FakeClock::sleepFor(double seconds) {
    if (seconds <= 0) return;
    slept_ += seconds;
    advance(seconds);
    if (onSleep) onSleep();
}

void FakeClock::advance(double seconds) {
    monotonicNs_ += std::llround(seconds * 1e9);
    suspend(seconds);
}

void FakeClock::suspend(double seconds) {
    const qint64 ns = std::llround(seconds * 1e9);
    bootNs_ += ns;
    const qint64 moved = nsOfDay_ + ns;
    // Rounds down, also for negative steps: one nanosecond before midnight gives -1 day and leaves
    // the last nanosecond of the day before.
    const qint64 days = moved >= 0 ? moved / kNsPerDay : (moved - kNsPerDay + 1) / kNsPerDay;
    date_ = date_.addDays(days);
    nsOfDay_ = moved - days * kNsPerDay;
}

void FakeClock::setTimeOfDay(QTime time) {
    nsOfDay_ = time.msecsSinceStartOfDay() * kNsPerMs;
}

}  // namespace tw::test
