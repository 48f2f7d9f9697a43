#pragma once

class QWidget;

namespace tw {

// Once the program has minimised a window, Qt leaves "start iconified" in the window's X11
// hints, even after the user has restored it through the window manager; the next time the
// hidden window is shown, the manager maps it iconified again. This resets the hint of a
// hidden window to the normal state before it is shown. Elsewhere than on X11 it does nothing.
void startInNormalState(QWidget& window);

}  // namespace tw
