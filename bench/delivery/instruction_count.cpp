/*
 * Counts the instructions each thread of this process runs over a given stretch, by steering
 * callgrind from inside: the counters are zeroed, the stretch runs, a dump is written, and the
 * files that are new in the output folder are read back. Each new file is put down to a thread by
 * the function names in it, and its total is added to that thread's entry. Outside Valgrind the
 * stretch still runs, but the result is empty.
 */
#include "bench/delivery/instruction_count.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <valgrind/callgrind.h>

#include <algorithm>

namespace tw::bench {

namespace {

// Which thread a dump is of, from the functions it ran: the sound thread runs libpulse's main
// loop, Qt's X event reader its queue's loop; the first thread is the window thread.
QString threadOf(const QByteArray& dump) {
    // Asked first, so that a first thread that also ran a pa_mainloop_ function still counts as
    // the window.
    if (dump.contains("\nthread: 1\n") || dump.contains("\nthread: 01\n")) {
        return QStringLiteral("window");
    }
    if (dump.contains("pa_mainloop_")) return QStringLiteral("sound");
    if (dump.contains("QXcbEventQueue")) return QStringLiteral("X events");
    return QStringLiteral("other");
}

void runQuietly(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.waitForFinished(-1);
}

// Takes the first number after the colon, so "summary: 1200 30" gives 1200; a dump with neither
// line gives 0.
double totalOf(const QByteArray& dump) {
    for (const QByteArray& line : dump.split('\n')) {
        if (line.startsWith("summary:") || line.startsWith("totals:")) {
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
        }
    }
    return 0;
}

}  // namespace

bool countingInstructions() {
    return RUNNING_ON_VALGRIND != 0;
}

std::vector<ThreadInstructions> countInstructions(const QString& base, const char* label,
                                                  const std::function<void()>& stretch) {
    if (!countingInstructions()) {
        stretch();
        return {};
    }
    const QFileInfo out(base);
    const QDir folder = out.absoluteDir();
    const QStringList pattern{out.fileName() + QStringLiteral(".*")};
    // Listed before the stretch, so that dumps left by earlier stretches under the same base are
    // not counted again.
    const QStringList before = folder.entryList(pattern, QDir::Files);
    // The client requests zero and dump the calling thread alone; callgrind_control does so
    // for every thread.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    CALLGRIND_START_INSTRUMENTATION;
    runQuietly(QStringLiteral("callgrind_control"), {QStringLiteral("--zero"), pid});
    stretch();
    runQuietly(QStringLiteral("callgrind_control"),
               {QStringLiteral("--dump=") + QString::fromLatin1(label), pid});
    CALLGRIND_STOP_INSTRUMENTATION;
    std::vector<ThreadInstructions> counts;
    for (const QString& name : folder.entryList(pattern, QDir::Files)) {
        if (before.contains(name)) continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray dump = file.readAll();
        const QString thread = threadOf(dump);
        const double total = totalOf(dump);
        // Several dumps can fall to one name: two of "other" with 1000 and 500 make one entry of
        // 1500.
        const auto same = std::find_if(counts.begin(), counts.end(),
                                       [&](const ThreadInstructions& t) { return t.thread == thread; });
        if (same != counts.end()) {
            same->instructions += total;
        } else {
            counts.push_back({thread, total});
        }
    }
    return counts;
}

}  // namespace tw::bench
