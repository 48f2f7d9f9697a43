#include "playback/playback.h"

#include "app/main_window.h"

namespace tw {

Playback::Playback(ProgramState& state, Platform& platform, Main& main)
    : state_(state), platform_(platform), main_(main) {}

Playback::~Playback() = default;

void Playback::scheduled() {}
void Playback::test() {}

}  // namespace tw
