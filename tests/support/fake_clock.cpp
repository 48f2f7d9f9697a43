#include "support/fake_clock.h"

#include <cmath>

namespace tw::test {

namespace {
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
}

FakeClock::FakeClock(QTime start) : msecsOfDay_(start.msecsSinceStartOfDay()) {}

QTime FakeClock::timeOfDay() const {
    ++reads_;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecsOfDay_));
}

void FakeClock::sleepFor(double seconds) {
    if (seconds <= 0) return;
    slept_ += seconds;
    advance(seconds);
    if (onSleep) onSleep();
}

void FakeClock::advance(double seconds) {
    monotonic_ += seconds;
    const double ms = seconds * 1000.0 + fraction_;
    const double whole = std::floor(ms);
    fraction_ = ms - whole;
    msecsOfDay_ = (msecsOfDay_ + static_cast<qint64>(whole)) % kMsPerDay;
}

void FakeClock::setTimeOfDay(QTime time) {
    msecsOfDay_ = time.msecsSinceStartOfDay();
    fraction_ = 0;
}

}  // namespace tw::test
