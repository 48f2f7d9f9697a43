#pragma once

#include "platform/event_pump.h"

#include <memory>

namespace tw {

class Clock;
class PaintPacer;

// Dispatches every pending event at each pump, but paints a window at most once per frame of
// its screen: a pass that changes a text at every entry would otherwise paint it at every
// entry, many times more often than the screen can show. A paint held back is posted again,
// so the next pump after the frame, or the event loop once the pumps stop, paints the latest
// texts. Between pumps it rests in the event loop, so that events are answered as they come.
class ApplicationPump final : public EventPump {
public:
    explicit ApplicationPump(const Clock& clock);
    ~ApplicationPump() override;
    ApplicationPump(const ApplicationPump&) = delete;
    ApplicationPump& operator=(const ApplicationPump&) = delete;

    void pump() override;
    double waitForEvents(double seconds) override;

private:
    const Clock& clock_;
    std::unique_ptr<PaintPacer> pacer_;
    int depth_ = 0;
};

}  // namespace tw
