#pragma once

#include "platform/clock.h"

#include <QObject>

class QTimer;

namespace tw {

class Dialogs;
class Schedule;
class TickTarget;

// A schedule found due later than this after its moment (the machine slept, the process was
// stopped) does not start its run by itself: a message is never played to whoever happens to
// be in the room hours later.
inline constexpr double kLongestUnaskedLateness = 10 * 60;

// The 200 ms tick (Timer1), in phase with the clock's seconds: writes the clock line and,
// when the armed schedule comes due, starts the scheduled run, or asks first when its moment
// is long past.
class ClockTick final : public QObject {
    Q_OBJECT

public:
    ClockTick(Schedule& schedule, Clock& clock, TickTarget& target, Dialogs& dialogs,
              QObject* parent = nullptr);

    // Starts Timer1, in phase with the clock's seconds.
    void start();
    // Timer1's handler: a tick, unless a scheduled run plays.
    void Timer1_Timer();
    // One tick: the clock line, then the schedule.
    void run();

    QTimer& timer() const { return *Timer1_; }

private:
    void keepInPhase();
    void offerMissedRun();

    Schedule& schedule_;
    Clock& clock_;
    TickTarget& target_;
    Dialogs& dialogs_;
    QTimer* Timer1_;
    bool asking_ = false;  // ticks go on while the question is open
};

}  // namespace tw
