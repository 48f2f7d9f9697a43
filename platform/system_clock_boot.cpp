// The clock that counts on through a suspend: Linux's boot time.
#include "platform/system_clock.h"

#include <ctime>

namespace tw {

double SystemClock::bootSeconds() const {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace tw
