#include "support/fake_clock.h"

#include <cmath>

namespace tw::test {

namespace {
constexpr qint64 kNsPerMs = qint64{1000} * 1000;
constexpr qint64 kNsPerDay = 24LL * 60 * 60 * 1000 * kNsPerMs;
}  // namespace

FakeClock::FakeClock(QTime start) : nsOfDay_(start.msecsSinceStartOfDay() * kNsPerMs) {}

QTime FakeClock::timeOfDay() const {
    ++reads_;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(nsOfDay_ / kNsPerMs));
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
    nsOfDay_ = ((nsOfDay_ + ns) % kNsPerDay + kNsPerDay) % kNsPerDay;
}

void FakeClock::setTimeOfDay(QTime time) {
    nsOfDay_ = time.msecsSinceStartOfDay() * kNsPerMs;
}

}  // namespace tw::test
