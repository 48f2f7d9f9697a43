#include "core/armed_moment.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tw {

namespace {

// The local date and time the clock shows at `secs` since the epoch come before (negative),
// at (zero) or after (positive) `day` at `wanted`.
int compareShown(qint64 secs, QDate day, QTime wanted) {
    const QDateTime shown = QDateTime::fromSecsSinceEpoch(secs);
    if (shown.date() != day) return shown.date() < day ? -1 : 1;
    const QTime time = shown.time();
    return time < wanted ? -1 : (time == wanted ? 0 : 1);
}

// The first instant at or after `from` at which the local clock shows `day` at `wanted`:
// in the hour repeated when the clock goes back, the first showing not yet passed; in the
// hour skipped when it goes forward, the instant the clock passes it.
std::optional<qint64> firstShowing(QDate day, QTime wanted, qint64 from) {
    const qint64 asUtc = QDateTime(day, wanted, Qt::UTC).toSecsSinceEpoch();
    // The offsets from UTC the day has, before and after a change of the clock.
    const QList<int> offsets{QDateTime(day, QTime(0, 0)).offsetFromUtc(),
                             QDateTime(day, QTime(12, 0)).offsetFromUtc(),
                             QDateTime(day.addDays(1), QTime(0, 0)).offsetFromUtc()};
    std::optional<qint64> first;
    bool shownAtAll = false;
    for (const int offset : offsets) {
        const qint64 at = asUtc - offset;
        if (compareShown(at, day, wanted) != 0) continue;
        shownAtAll = true;
        if (at >= from && (!first || at < *first)) first = at;
    }
    if (first || shownAtAll) return first;
    // Skipped: the clock jumps over it, between the instants the two offsets give.
    qint64 before = asUtc - *std::max_element(offsets.begin(), offsets.end());
    qint64 after = asUtc - *std::min_element(offsets.begin(), offsets.end());
    if (compareShown(before, day, wanted) >= 0 || compareShown(after, day, wanted) <= 0) {
        return std::nullopt;
    }
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        (compareShown(middle, day, wanted) < 0 ? before : after) = middle;
    }
    if (after < from) return std::nullopt;
    return after;
}

}  // namespace

QDateTime nextClockTime(const QDateTime& now, int hour, int minute, int second) {
    const QTime wanted(hour, minute, second);
    // Within its own second the moment is now.
    const qint64 from = now.toSecsSinceEpoch();
    const QDate today = now.toLocalTime().date();
    for (int days = 0; days <= 2; ++days) {
        if (const std::optional<qint64> at = firstShowing(today.addDays(days), wanted, from)) {
            return QDateTime::fromSecsSinceEpoch(*at);
        }
    }
    return QDateTime(today.addDays(1), wanted);
}

QDateTime countdownDueInstant(const QDateTime& now, double bootNow, double deadline) {
    return now.addMSecs(std::llround((deadline - bootNow) * 1000.0));
}

double countdownDeadlineFrom(const QDateTime& due, const QDateTime& now, double bootNow) {
    return bootNow + static_cast<double>(now.msecsTo(due)) / 1000.0;
}

}  // namespace tw
