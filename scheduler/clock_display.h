#pragma once

#include <QString>

namespace tw {

// What the tick shows: the main window's clock line, and its status box for a schedule whose
// moment is long past. The main window shows it itself.
class ClockDisplay {
public:
    virtual ~ClockDisplay() = default;

    virtual void setClockLine(const QString& text) = 0;
    virtual void setStatus(const QString& text) = 0;
};

}  // namespace tw
