/*
 * Reads the system clock for the wall time and an elapsed timer for intervals, so a changed system
 * time does not disturb monotonicSeconds. The timer starts in the constructor, and its seconds
 * count from there.
 */
#include "platform/system_clock.h"

#include <QDateTime>

#include <chrono>
#include <ctime>
#include <thread>

namespace tw {

SystemClock::SystemClock() {
    monotonic_.start();
}

QTime SystemClock::timeOfDay() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 local = qint64(now.tv_sec) + offsets_.offsetAt(now.tv_sec);
    constexpr qint64 kSecondsPerDay = qint64{24} * 60 * 60;
    // The second remainder keeps times before the epoch in range: -1 gives -1, then 86399, which
    // is 23:59:59.
    const qint64 secondOfDay = ((local % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return QTime::fromMSecsSinceStartOfDay(
        static_cast<int>(secondOfDay * 1000 + now.tv_nsec / 1000000));
}

QDateTime SystemClock::dateTime() const {
    return QDateTime::currentDateTime();
}

int SystemClock::millisecondIntoSecond() const {
    // Local time differs from UTC by whole seconds, so the epoch's milliseconds are the local
    // clock's too.
    return static_cast<int>(QDateTime::currentMSecsSinceEpoch() % 1000);
}

double SystemClock::monotonicSeconds() const {
    return static_cast<double>(monotonic_.nsecsElapsed()) / 1e9;
}

void SystemClock::sleepFor(double seconds) {
    if (seconds > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}

}  // namespace tw
