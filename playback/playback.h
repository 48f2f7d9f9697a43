#pragma once

#include "core/program_state.h"
#include "platform/platform.h"

#include <memory>

namespace tw {

class MainLink;
class Title;

// The two ways the list is played: the scheduled run, which shows the title window and
// disarms the schedule, and the test playback, which shows its progress in the main window
// only and leaves the schedule alone.
class Playback {
public:
    Playback(ProgramState& state, Platform& platform, MainLink& main);
    ~Playback();

    // The scheduled run. Called while a test playback runs, it makes the test playback give
    // way and starts once that has ended. Only the tick calls it, and the tick does not run
    // during a scheduled run.
    void scheduled();
    // The test playback.
    void test();

    bool scheduledRunInProgress() const { return scheduledRunning_; }
    // The title window, created hidden at its first use.
    Title& title();

private:
    void runScheduled();

    ProgramState& state_;
    Platform& platform_;
    MainLink& main_;
    std::unique_ptr<Title> title_;
    bool scheduledRunning_ = false;
    bool testRunning_ = false;
    bool scheduledWaiting_ = false;
};

}  // namespace tw
