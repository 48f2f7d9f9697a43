#pragma once

namespace tw {

// Lets the window system dispatch pending events, with the handlers they trigger. A playback
// lets events through only here: at its pump points, and while it rests between them.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Dispatches every pending event and returns.
    virtual void pump() = 0;
    // Rests for up to `seconds`, dispatching events as they come, and returns once some were
    // dispatched or the time is up: a reader's question is answered as it comes, not at the
    // next pump point. Gives how long it waited for the first event: the time the handlers
    // then took (a box waiting for its answer, say) is not counted, for the process did not
    // stand still meanwhile.
    virtual double waitForEvents(double seconds) = 0;
};

}  // namespace tw
