#pragma once

namespace tw {

// Lets the window system dispatch every pending event, with the handlers it triggers,
// and returns. A playback calls it only at its pump points.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void pump() = 0;
};

// Ends the program at once from inside a handler: no further handler runs.
class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    virtual void endNow() = 0;
};

}  // namespace tw
