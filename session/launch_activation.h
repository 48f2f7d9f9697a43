#pragma once

#include "session/launch_tokens.h"

class QWidget;

namespace tw {

// Brings `window`, just raised and activated by Qt, to the front with the launcher's own
// say: a desktop that prevents focus stealing lets a window take the focus only for a click
// newer than the user's last action elsewhere. Qt asks with the time of the last event the
// program saw, which a window manager takes for stale. Under X11 the window is activated
// again with the moment in the startup id, and the launcher is told the start is over (its
// busy cursor goes); under Wayland the token goes to Qt, which hands it to the compositor as
// it activates the window once more.
void activateForLaunch(QWidget& window, const LaunchTokens& tokens);

}  // namespace tw
