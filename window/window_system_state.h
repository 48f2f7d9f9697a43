#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace tw {

// Whether the window system really shows a window that Qt records as minimised. Qt records a
// minimise as soon as the program asks for it; with no window manager, or one that ignores
// the request (a tiling one, some compositors' X servers), the window stays on the screen.
// Only what the display itself reports counts here: on X11 the window's map state, its
// WM_STATE and _NET_WM_STATE_HIDDEN, read from the server. Where nothing tells (an offscreen
// or a Wayland display), the window counts as shown.
bool shownByWindowSystem(const QWidget& window);

// Calls `changed` (in `context`'s thread, while context lives) after each event of the display
// that may change what shownByWindowSystem answers for the window (it is mapped or unmapped,
// the manager changes its state), for as long as the returned watch lives; none where Qt's own
// state events already tell it all.
std::unique_ptr<QAbstractNativeEventFilter> watchWindowSystemState(const QWidget& window,
                                                                   QObject& context,
                                                                   std::function<void()> changed);

}  // namespace tw
