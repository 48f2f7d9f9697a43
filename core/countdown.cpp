#include "core/countdown.h"

#include <cmath>
#include <limits>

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
    // Nothing left, or no number at all.
    if (!(left > kReadingError)) return {};
    // The longest time the countdown line holds. A countdown set in the window is never
    // longer than a day; only a record from elsewhere gives a deadline further off, and it
    // reads as this rather than as a number out of range.
    constexpr CountdownLeft kLongest{std::numeric_limits<qint16>::max(), 59, 59};
    constexpr double kLongestSeconds =
        kLongest.hours * 3600.0 + kLongest.minutes * 60.0 + kLongest.seconds;
    const double whole = std::ceil(left - kReadingError);
    if (whole >= kLongestSeconds) return kLongest;
    const auto seconds = static_cast<qint32>(whole);
    return CountdownLeft{static_cast<qint16>(seconds / 3600),
                         static_cast<qint16>(seconds / 60 % 60), static_cast<qint16>(seconds % 60)};
}

}  // namespace tw
