#pragma once

#include <QByteArray>

namespace tw::bench {

// What the kernel counts of this process's threads of one name ("tellwick-sound"; the window
// thread bears the program's name): their CPU seconds, from the scheduler's own counts (to the
// nanosecond, where /proc's clock ticks are 10 ms), and how often they went to sleep and were
// woken (voluntary context switches).
double threadCpuSecondsNamed(const QByteArray& name);
qint64 threadWakesNamed(const QByteArray& name);

// The name of the calling thread as the kernel knows it.
QByteArray currentThreadName();

}  // namespace tw::bench
