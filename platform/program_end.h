#pragma once

namespace tw {

// Ends the program at once from inside a handler: no further handler runs.
class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    virtual void endNow() = 0;
};

}  // namespace tw
