// How long the program takes to read the largest armed-message records at start: an intact
// one of 1003 texts of 65,535 bytes each (65 MB), and damaged ones of the same size or more,
// whose bytes have no character. The processor time of each read, the least of three. Run
// by bench/reading-bench.sh.

#include "core/armed_record.h"
#include "core/plist_format.h"
#include "keeping/armed_record_files.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

using namespace tw;

namespace {

constexpr qsizetype kTextBytes = 0xFFFF;

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

QByteArray repeatedTo(const QByteArray& unit, qsizetype size) {
    QByteArray bytes;
    bytes.reserve(size + unit.size());
    while (bytes.size() < size) bytes += unit;
    bytes.truncate(size);
    return bytes;
}

// Every text as long as its length field allows, each of `text`, then a schedule.
QByteArray recordOf(const QByteArray& text) {
    QByteArray bytes;
    bytes.reserve(kPListTexts * (kTextBytes + 2) + 256);
    for (int i = 0; i < kPListTexts; ++i) {
        bytes += static_cast<char>(text.size() & 0xFF);
        bytes += static_cast<char>(text.size() >> 8);
        bytes += text;
    }
    bytes += kArmedScheduleMark;
    bytes += R"({"option":"clockTime","ZH":7,"ZM":30,"ZS":0,"KH":0,"KM":0,"KS":0,)"
             R"("due":"2030-01-01T07:30:00.000Z"})"
             "\n";
    return bytes;
}

struct Case {
    const char* name;
    QByteArray bytes;
};

double readSeconds(const QString& folder, const QByteArray& bytes) {
    ArmedRecordFiles files(folder, folder + QStringLiteral("/autostart/tellwick.desktop"));
    QFile out(files.path());
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return -1;
    out.close();
    double least = 1e9;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<ArmedRecord> record;
        const double start = processSeconds();
        (void)files.read(record);
        least = std::min(least, processSeconds() - start);
    }
    return least;
}

}  // namespace

int main() {
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    const Case cases[] = {
        {"intact, 65 MB", recordOf(repeatedTo("\x88\x9F" "ab\x83\x65", kTextBytes))},
        {"no byte with a character, 70 MB", QByteArray(qsizetype{70} * 1000 * 1000, '\xFF')},
        {"one bad byte in each text, 65 MB",
         recordOf(QByteArray("\x80") + repeatedTo("\x88\x9F" "ab\x83\x65", kTextBytes - 1))},
        {"lead bytes alone, 65 MB", recordOf(repeatedTo("\x81 ", kTextBytes))},
    };
    std::printf("%-36s %10s %8s\n", "record", "CPU s", "bytes");
    for (const Case& c : cases) {
        const double seconds = readSeconds(folder.path(), c.bytes);
        std::printf("%-36s %10.3f %8.1fM\n", c.name, seconds,
                    static_cast<double>(c.bytes.size()) / 1e6);
    }
    return 0;
}
