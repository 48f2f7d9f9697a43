/*
 * Switches a window's updates off while it is minimised and on again once it is not, judging
 * afresh at each state change or showing.
 */
#include "window/paint_when_seen.h"

#include <QEvent>
#include <QWidget>

namespace tw {

PaintWhenSeen::PaintWhenSeen(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
}

bool PaintWhenSeen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ &&
        (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show)) {
        // Enabling updates again repaints the whole window.
        const bool seen = !window_.isMinimized();
        if (window_.updatesEnabled() != seen) window_.setUpdatesEnabled(seen);
    }
    // The event is passed on, so the window still handles it.
    return QObject::eventFilter(watched, event);
}

}  // namespace tw
