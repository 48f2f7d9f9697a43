/*
 * Filters one window's events to run the interaction guard and hold the window's place. The filter
 * is a child of the window and goes away with it; the program state is kept by reference and must
 * outlive it.
 */
#include "window/window_rules.h"

#include <QEvent>
#include <QWidget>

namespace tw {

WindowRules::WindowRules(QWidget& window, ProgramState& state, Placement placement)
    : QObject(&window), window_(window), state_(state), placement_(placement) {
    window.installEventFilter(this);
}

bool WindowRules::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::Resize:
            case QEvent::WindowStateChange:
                interactionGuard(state_);
                break;
            case QEvent::Paint:
                // A window already in the corner is not moved again, so this causes no
                // further painting.
                if (placement_ == Placement::TopLeftCorner && window_.pos() != QPoint(0, 0)) {
                    // move() and pos() include the frame, so the outer corner lands at (0, 0).
                    window_.move(0, 0);
                }
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tw
