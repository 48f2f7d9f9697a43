#include "platform/application_pump.h"

#include "platform/paint_pacer.h"

#include "platform/clock.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <optional>

namespace tw {
namespace {

// Notes when the first event after its installation is given to any object.
class FirstEventClock final : public QObject {
public:
    explicit FirstEventClock(const Clock& clock) : clock_(clock) {}
    std::optional<double> at() const { return at_; }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* /*event*/) override {
        if (!at_) at_ = clock_.monotonicSeconds();
        return false;
    }

private:
    const Clock& clock_;
    std::optional<double> at_;
};

}  // namespace

ApplicationPump::ApplicationPump(const Clock& clock)
    : clock_(clock), pacer_(std::make_unique<PaintPacer>(clock)) {}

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

double ApplicationPump::waitForEvents(double seconds) {
    // The timer ends the rest when no event comes first. Paints here go at once, as in the
    // event loop: the rests come between refreshes, well apart.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(std::chrono::milliseconds(static_cast<qint64>(std::ceil(seconds * 1000.0))));
    // The wait ends with the first event the application is given, the timer's own
    // included; what its handler then does, nested loops too, is not waiting.
    FirstEventClock first(clock_);
    QCoreApplication::instance()->installEventFilter(&first);
    const double start = clock_.monotonicSeconds();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::instance()->removeEventFilter(&first);
    return first.at().value_or(clock_.monotonicSeconds()) - start;
}

}  // namespace tw
