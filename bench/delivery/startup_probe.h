#pragma once

#include <QString>

#include <optional>

namespace tw::bench {

struct Startup {
    double shownMs = 0;    // from starting the process to its first window being mapped
    double peakRssMb = 0;  // the process's peak resident memory, up to a moment after that
    int iconBytes = 0;     // the bytes of that window's _NET_WM_ICON, every size it offers
};

// Starts the program on this process's X display, waits for its first window to be mapped,
// lets it settle for a moment and ends it. Nothing when no window came within 10 s.
std::optional<Startup> measureStartup(const QString& program);

}  // namespace tw::bench
