#pragma once

#include "app/program_state.h"
#include "platform/platform.h"

namespace tw {

class Main;

// The File menu's commands: open a play-list file, save the list to one, exit.
class PlaylistCommands {
public:
    PlaylistCommands(ProgramState& state, Platform& platform, Main& main);

    void open();
    void save();
    void exit();

private:
    ProgramState& state_;
    Platform& platform_;
    Main& main_;
};

}  // namespace tw
