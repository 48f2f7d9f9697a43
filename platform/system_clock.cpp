#include "platform/system_clock.h"

#include <chrono>
#include <thread>

namespace tw {

SystemClock::SystemClock() {
    monotonic_.start();
}

QTime SystemClock::timeOfDay() const {
    return QTime::currentTime();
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
