/*
 * Converts between wall-clock instants and the two forms of a schedule, a clock time and a
 * deadline in boot-clock seconds.
 */
#include "core/armed_moment.h"

#include <cmath>

namespace tw {

QDateTime nextClockTime(const QDateTime& now, int hour, int minute, int second) {
    const QDateTime local = now.toLocalTime();
    const QTime wanted(hour, minute, second);
    const QTime nowToTheSecond = QTime(local.time().hour(), local.time().minute(),
                                       local.time().second());
    QDate day = local.date();
    // Strictly less, so a time equal to the current second stays today: at 10:00:00.500, asking
    // for 10:00:00 gives today's.
    if (wanted < nowToTheSecond) day = day.addDays(1);
    return QDateTime(day, wanted);
}

QDateTime countdownDueInstant(const QDateTime& now, double bootNow, double deadline) {
    return now.addMSecs(std::llround((deadline - bootNow) * 1000.0));
}

double countdownDeadlineFrom(const QDateTime& due, const QDateTime& now, double bootNow) {
    return bootNow + static_cast<double>(now.msecsTo(due)) / 1000.0;
}

}  // namespace tw
