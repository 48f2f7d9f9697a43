#pragma once

namespace tw {

// Whether the user is at the program's windows, and so saw a scheduled run end: a run that
// ends while the user is away is told in a notification.
class UserPresence {
public:
    virtual ~UserPresence() = default;

    virtual bool userAtTheWindows() const = 0;
};

}  // namespace tw
