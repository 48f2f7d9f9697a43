#include "window/window_system_state.h"

#include <QWidget>

namespace tw {

// Windows minimises every window it is asked to, and Qt's state follows what Windows reports.
bool shownByWindowSystem(const QWidget& window) {
    return window.isVisible() && !window.isMinimized();
}

std::unique_ptr<QAbstractNativeEventFilter> watchWindowSystemState(
    const QWidget& /*window*/, QObject& /*context*/, std::function<void()> /*changed*/) {
    return nullptr;
}

}  // namespace tw
