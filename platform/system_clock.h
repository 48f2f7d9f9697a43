#pragma once

#include "platform/clock.h"
#include "platform/utc_offset_cache.h"

#include <QElapsedTimer>

namespace tw {

class SystemClock final : public Clock {
public:
    SystemClock();
    // One reading of the system clock and the offset of the minute: no time-zone lookup of its
    // own, for the tick reads it five times a second.
    QTime timeOfDay() const override;
    QDateTime dateTime() const override;
    int millisecondIntoSecond() const override;
    double monotonicSeconds() const override;
    double bootSeconds() const override;
    void sleepFor(double seconds) override;

private:
    QElapsedTimer monotonic_;
    mutable UtcOffsetCache offsets_{systemUtcOffsetAt};
};

}  // namespace tw
