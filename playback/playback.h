#pragma once

#include "core/program_state.h"
#include "platform/platform.h"
#include "playback/armed_hold.h"
#include "scheduler/tick_target.h"

#include <QObject>
#include <functional>

namespace tw {

class RunDisplay;
class TitleDisplay;
class UserPresence;
class Message;
class Schedule;
class RunView;
enum class RunEnd;
struct RunFaults;

// The two ways the list is played: the scheduled run, which shows the title window and
// disarms the schedule, and the test playback, which shows its progress in the main window
// only and leaves the schedule alone.
class Playback final : public QObject, public TickTarget {
    Q_OBJECT

public:
    // What the playbacks are doing; one at a time plays.
    enum class State {
        Idle,
        Scheduled,      // a scheduled run plays, inside the tick that started it
        Test,           // a test playback plays
        TestGivingWay,  // a schedule came due during a test playback: the test ends at its
                        // next pump point, and the scheduled run follows it
    };

    // The runs show themselves in the main window and, a scheduled run, in the title window,
    // which `title` gives, made at its first run; a scheduled run that ends while the user is
    // away from the windows is told in a notification.
    Playback(ProgramState& state, const Message& message, Schedule& schedule, Platform& platform,
             RunDisplay& main, std::function<TitleDisplay&()> title, const UserPresence& presence);

    // The scheduled run. Called while a test playback runs, it makes the test playback give
    // way and starts once that has ended. The tick calls it, and the start for a run that an
    // end of the program cut short; the tick does not run during a scheduled run.
    void scheduled() override;
    // The test playback.
    void test();

    // From 確定 until the scheduled run is over; the machine is kept awake meanwhile.
    ArmedHold& armedHold() { return armed_; }

    bool scheduledRunInProgress() const override { return state_ == State::Scheduled; }
    // Any part of a run, its preparation pass too, of either kind.
    bool runInProgress() const { return state_ != State::Idle; }

signals:
    // The scheduled run is to play now, with the schedule as it came due (still armed); it
    // may wait for a test playback to give way first.
    void scheduledRunDue();
    // That run has ended, however it ended.
    void scheduledRunEnded();

private:
    void play(State kind);
    void finish(RunEnd end, const RunFaults& faults);

    ProgramState& program_;
    const Message& message_;
    Schedule& schedule_;
    Platform& platform_;
    RunDisplay& main_;
    std::function<TitleDisplay&()> title_;
    const UserPresence& presence_;
    ArmedHold armed_;
    State state_ = State::Idle;
};

}  // namespace tw
