#include "core/countdown.h"

#include <cmath>

namespace tw {
namespace {

// Readings of the clock are whole nanoseconds; a difference this close to a whole second is
// that second, not the one above it.
constexpr double kReadingError = 1e-6;

}  // namespace

double countdownDeadline(double now, qint16 hours, qint16 minutes, qint16 seconds) {
    const int total = hours * 3600 + minutes * 60 + seconds;
    return now + (total > 0 ? total : 0);
}

CountdownLeft countdownLeft(double deadline, double now) {
    const double left = deadline - now;
    const int whole = left > kReadingError ? static_cast<int>(std::ceil(left - kReadingError)) : 0;
    return CountdownLeft{static_cast<qint16>(whole / 3600), static_cast<qint16>(whole / 60 % 60),
                         static_cast<qint16>(whole % 60)};
}

}  // namespace tw
