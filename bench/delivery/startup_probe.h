#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tw::bench {

struct Startup {
    double shownMs = 0;    // from starting the process to its first window being mapped
    double cpuMs = 0;      // the CPU of the process's threads up to that moment
    double settledCpuMs = 0;  // and up to the moment it has gone idle after it
    double peakRssMb = 0;  // the process's peak resident memory, up to a moment after that
    int iconBytes = 0;     // the bytes of that window's _NET_WM_ICON, every size it offers
};

// Starts the command (a program and its arguments) on this process's X display, waits for its
// first window to be mapped, lets it settle for a moment and ends it. Nothing when no window
// came within the time.
std::optional<Startup> measureStartup(const QStringList& command);

// The instructions of the start-up under callgrind, which runs the program some fifty times
// slower: up to the window mapped, or up to the moment the program has gone idle after it
// (its first paints and what it does once the window is there). The program is then ended by
// a signal it does not handle, so that callgrind counts none of an orderly end. Nothing when
// valgrind is missing or no window came.
std::optional<double> countStartupInstructions(const QStringList& command, bool untilIdle);

}  // namespace tw::bench
