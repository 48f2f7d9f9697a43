#pragma once

#include "platform/clock.h"

#include <QObject>

class QTimer;

namespace tw {

class ClockDisplay;
class Dialogs;
class Schedule;
class TickTarget;

// A schedule found due later than this after its moment (the machine slept, the process was
// stopped) does not start its run by itself: a message is never played to whoever happens to
// be in the room hours later.
inline constexpr double kLongestUnaskedLateness = 10 * 60;

// The 200 ms tick (Timer1), in phase with the clock's seconds: writes the clock line and,
// when the armed schedule comes due, starts the scheduled run, or asks first when its moment
// is long past. When the schedule's moment falls before the next tick, one more tick is
// aimed just after it, so that the run starts at its moment and not up to a tick later.
class ClockTick final : public QObject {
    Q_OBJECT

public:
    ClockTick(Schedule& schedule, Clock& clock, ClockDisplay& display, TickTarget& runs,
              Dialogs& dialogs, QObject* parent = nullptr);

    // Starts Timer1, in phase with the clock's seconds.
    void start();
    // Timer1's handler: a tick, unless a scheduled run plays.
    void Timer1_Timer();
    // The tick aimed at the schedule's moment: as Timer1's, but off the timer's phase.
    void aimedTick();
    // One tick: the clock line, then the schedule.
    void run();

    QTimer& timer() const { return *Timer1_; }
    QTimer& aimTimer() const { return *aim_; }

private:
    void keepInPhase();
    // Sets the aimed tick for a moment that comes before the next tick of Timer1.
    void aimAtTheMoment();
    void offerMissedRun();
    void playScheduledRun();

    Schedule& schedule_;
    Clock& clock_;
    ClockDisplay& display_;
    TickTarget& runs_;
    Dialogs& dialogs_;
    QTimer* Timer1_;
    QTimer* aim_;
    bool asking_ = false;  // ticks go on while the question is open
};

}  // namespace tw
