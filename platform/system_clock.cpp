#include "platform/system_clock.h"

#include <chrono>
#include <ctime>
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

double SystemClock::bootSeconds() const {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void SystemClock::sleepFor(double seconds) {
    if (seconds > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}

}  // namespace tw
