/*
 * Sums per-thread kernel counters from /proc over the living threads that share a name; both
 * totals go through one helper that finds the folders.
 */
#include "bench/delivery/thread_counts.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <functional>

namespace tw::bench {

namespace {

// Calls `each` with the folder of each thread of this process named `name`.
void forThreadsNamed(const QByteArray& name, const std::function<void(const QString&)>& each) {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        // The kernel keeps 15 bytes of a name, so a longer `name` matches nothing. A thread that
        // ended since the listing is skipped.
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name) continue;
        each(tasks.filePath(tid));
    }
}

}  // namespace

double threadCpuSecondsNamed(const QByteArray& name) {
    double total = 0;
    forThreadsNamed(name, [&](const QString& folder) {
        QFile schedstat(folder + QStringLiteral("/schedstat"));
        if (!schedstat.open(QIODevice::ReadOnly)) return;
        // The first field is the time spent running, in nanoseconds: 1500000000 adds 1.5.
        total += static_cast<double>(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e9;
    });
    return total;
}

qint64 threadWakesNamed(const QByteArray& name) {
    qint64 total = 0;
    forThreadsNamed(name, [&](const QString& folder) {
        QFile status(folder + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) return;
        for (const QByteArray& line : status.readAll().split('\n')) {
            // Matching from the line's start keeps out `nonvoluntary_ctxt_switches`, which
            // contains the same words.
            if (line.startsWith("voluntary_ctxt_switches:")) {
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
    });
    return total;
}

QByteArray currentThreadName() {
    // `thread-self` is the calling thread; `/proc/self/comm` would name the main one.
    QFile comm(QStringLiteral("/proc/thread-self/comm"));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return comm.readAll().trimmed();
}

}  // namespace tw::bench
