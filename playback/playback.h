#pragma once

#include "app/program_state.h"
#include "platform/platform.h"

namespace tw {

class Main;

// The scheduled run (with the title window) and the test playback.
class Playback {
public:
    Playback(ProgramState& state, Platform& platform, Main& main);
    ~Playback();

    void scheduled();
    void test();
    bool scheduledRunInProgress() const { return scheduledRunning_; }

private:
    ProgramState& state_;
    Platform& platform_;
    Main& main_;
    bool scheduledRunning_ = false;
};

}  // namespace tw
