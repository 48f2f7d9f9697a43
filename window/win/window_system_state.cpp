#include "window/window_system_state.h"

#include <QWidget>

namespace tw {

// Windows minimises every window it is asked to, and Qt's state follows what Windows reports.
bool shownByWindowSystem(const QWidget& window) {
    return window.isVisible() && !window.isMinimized();
}

// The callback is taken by value, as the X11 watch keeps it; here there is nothing to keep.
std::unique_ptr<QAbstractNativeEventFilter> watchWindowSystemState(
    const QWidget& /*window*/, QObject& /*context*/,
    std::function<void()> /*changed*/) {  // NOLINT(performance-unnecessary-value-param)
    return nullptr;
}

}  // namespace tw
