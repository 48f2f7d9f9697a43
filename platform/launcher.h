#pragma once

#include <QString>

namespace tw {

// Starting another program as a separate process, without a shell and without waiting.
class Launcher {
public:
    virtual ~Launcher() = default;

    // Full path of an executable found on PATH, or empty.
    virtual QString findExecutable(const QString& name) const = 0;
    // Starts the program at this path; false when it could not be started.
    virtual bool startDetached(const QString& program) = 0;
};

}  // namespace tw
