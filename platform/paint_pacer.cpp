/*
 * Limits each window to about one repaint per screen frame. eventFilter swallows an update request
 * that comes too early and notes the window in held_; repostHeld posts a fresh request, which
 * meets the same filter again and can be held again.
 */
#include "platform/paint_pacer.h"

#include "platform/clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <algorithm>

namespace tw {
namespace {

// A screen that gives no rate of its own.
constexpr double kCommonRefreshRate = 60.0;

// A missing screen or a rate below 1 counts as 60 Hz, which also keeps the division from zero.
double frameSeconds(const QWidget& window) {
    const QScreen* screen = window.screen();
    const double rate = screen != nullptr ? screen->refreshRate() : 0.0;
    return 1.0 / (rate >= 1.0 ? rate : kCommonRefreshRate);
}

}  // namespace

PaintPacer::PaintPacer(const Clock& clock) : clock_(clock) {}

void PaintPacer::repostHeld() {
    for (const QPointer<QWidget>& window : held_) {
        if (window) {
            QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest),
                                        Qt::LowEventPriority);
        }
    }
    held_.clear();
}

bool PaintPacer::eventFilter(QObject* watched, QEvent* event) {
    // The widgets' paints of a window come as one update request to the window.
    if (event->type() != QEvent::UpdateRequest || !watched->isWidgetType()) {
        return false;
    }
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) {
        return false;
    }
    const double now = clock_.monotonicSeconds();
    std::erase_if(painted_, [](const Painted& p) { return p.window.isNull(); });
    const auto previous = std::find_if(painted_.begin(), painted_.end(),
                                       [&](const Painted& p) { return p.window == window; });
    if (previous == painted_.end()) {
        painted_.push_back({window, now});
        return false;
    }
    // At 60 Hz a frame is about 16.7 ms: a request 10 ms after the last one let through is held,
    // one 20 ms after passes. A held request leaves `at` alone, so holding cannot push the next
    // paint back.
    if (now - previous->at < frameSeconds(*window)) {
        if (std::find(held_.begin(), held_.end(), window) == held_.end())
            held_.emplace_back(window);
        return true;
    }
    previous->at = now;
    return false;
}

}  // namespace tw
