#pragma once

namespace tw {

// Lets the window system dispatch every pending event, with the handlers it triggers,
// and returns. A playback calls it only at its pump points.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void pump() = 0;
};

}  // namespace tw
