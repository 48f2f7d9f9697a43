#include "platform/application_pump.h"

#include "platform/paint_pacer.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cmath>

namespace tw {

ApplicationPump::ApplicationPump(const Clock& clock)
    : pacer_(std::make_unique<PaintPacer>(clock)) {}

ApplicationPump::~ApplicationPump() = default;

void ApplicationPump::pump() {
    // Paints are paced only inside the pumps: the event loop paints at once.
    if (depth_++ == 0) QCoreApplication::instance()->installEventFilter(pacer_.get());
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (--depth_ == 0) {
        QCoreApplication::instance()->removeEventFilter(pacer_.get());
        pacer_->repostHeld();
    }
}

void ApplicationPump::waitForEvents(double seconds) {
    // The timer ends the rest when no event comes first. Paints here go at once, as in the
    // event loop: the rests come between refreshes, well apart.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(std::chrono::milliseconds(static_cast<qint64>(std::ceil(seconds * 1000.0))));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace tw
