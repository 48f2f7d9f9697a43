#pragma once

#include "platform/clock.h"

#include <QElapsedTimer>

namespace tw::pictures {

// Real time that starts from a chosen time of day, so that the pictures show the same
// clock whenever they are taken.
class PictureClock final : public Clock {
public:
    explicit PictureClock(QTime start);
    QTime timeOfDay() const override;
    QDateTime dateTime() const override;
    double monotonicSeconds() const override;
    double bootSeconds() const override;
    void sleepFor(double seconds) override;

private:
    QTime start_;
    QElapsedTimer elapsed_;
};

}  // namespace tw::pictures
