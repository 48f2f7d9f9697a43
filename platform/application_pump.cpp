#include "platform/application_pump.h"

#include "platform/paint_pacer.h"

#include <QCoreApplication>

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

}  // namespace tw
