// The offset of local time from UTC, as Windows reads its time zone at that moment.
#include "platform/utc_offset_cache.h"

#include <windows.h>

namespace tw {
namespace {

// FILETIME counts 100 ns steps from 1601; the Unix epoch is this many seconds later.
constexpr qint64 kEpochFrom1601 = 11644473600;
constexpr qint64 kStepsPerSecond = 10000000;

qint64 secondsOf(const SYSTEMTIME& time) {
    FILETIME file{};
    if (SystemTimeToFileTime(&time, &file) == 0) return 0;
    const qint64 steps =
        static_cast<qint64>((static_cast<quint64>(file.dwHighDateTime) << 32) | file.dwLowDateTime);
    return steps / kStepsPerSecond;
}

}  // namespace

int systemUtcOffsetAt(qint64 utcSecond) {
    const quint64 steps = static_cast<quint64>(utcSecond + kEpochFrom1601) * kStepsPerSecond;
    FILETIME file{static_cast<DWORD>(steps & 0xFFFFFFFFu), static_cast<DWORD>(steps >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    // The zone in force now, with the daylight-saving rule of that moment's year.
    if (FileTimeToSystemTime(&file, &utc) == 0 ||
        SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) == 0) {
        return 0;
    }
    return static_cast<int>(secondsOf(local) - secondsOf(utc));
}

}  // namespace tw
