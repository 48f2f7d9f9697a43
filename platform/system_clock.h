#pragma once

#include "platform/clock.h"

#include <QElapsedTimer>

namespace tw {

class SystemClock final : public Clock {
public:
    SystemClock();
    QTime timeOfDay() const override;
    QDateTime dateTime() const override;
    int millisecondIntoSecond() const override;
    double monotonicSeconds() const override;
    double bootSeconds() const override;
    void sleepFor(double seconds) override;

private:
    QElapsedTimer monotonic_;
};

}  // namespace tw
