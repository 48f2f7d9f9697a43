#include "playlist/playlist_commands.h"

#include "app/main_window.h"

namespace tw {

PlaylistCommands::PlaylistCommands(ProgramState& state, Platform& platform, Main& main)
    : state_(state), platform_(platform), main_(main) {}

void PlaylistCommands::open() {}
void PlaylistCommands::save() {}
void PlaylistCommands::exit() {}

}  // namespace tw
