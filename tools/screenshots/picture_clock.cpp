/*
 * Turns the time elapsed since construction into clock readings that start at a chosen time of day
 * and then advance at real speed.
 */
#include "tools/screenshots/picture_clock.h"

#include <QThread>

namespace tw::pictures {

PictureClock::PictureClock(QTime start) : start_(start) {
    elapsed_.start();
}

QTime PictureClock::timeOfDay() const {
    // addMSecs() wraps at midnight: 23:59:59 plus two seconds reads 00:00:01.
    return start_.addMSecs(static_cast<int>(elapsed_.elapsed()));
}

QDateTime PictureClock::dateTime() const {
    return QDateTime(QDate::currentDate(), timeOfDay());
}

double PictureClock::monotonicSeconds() const {
    return static_cast<double>(elapsed_.nsecsElapsed()) / 1e9;
}

double PictureClock::bootSeconds() const {
    return monotonicSeconds();
}

void PictureClock::sleepFor(double seconds) {
    if (seconds > 0) {
        QThread::usleep(static_cast<unsigned long>(seconds * 1e6));
    }
}

}  // namespace tw::pictures
