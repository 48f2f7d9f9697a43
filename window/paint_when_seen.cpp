#include "window/paint_when_seen.h"

#include "window/window_system_state.h"

#include <QEvent>
#include <QWidget>

namespace tw {

PaintWhenSeen::PaintWhenSeen(QWidget& window)
    : QObject(&window),
      window_(window),
      displayWatch_(watchWindowSystemState(window, *this, [this] { follow(); })) {
    window_.installEventFilter(this);
}

PaintWhenSeen::~PaintWhenSeen() = default;

bool PaintWhenSeen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ &&
        (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show)) {
        follow();
    }
    return QObject::eventFilter(watched, event);
}

void PaintWhenSeen::follow() {
    // Qt's minimised state is what was asked for; the display says whether it happened.
    const bool seen = !window_.isMinimized() || shownByWindowSystem(window_);
    // Enabling updates again repaints the whole window.
    if (window_.updatesEnabled() != seen) window_.setUpdatesEnabled(seen);
}

}  // namespace tw
