#pragma once

#include <QtGlobal>

#include <functional>
#include <limits>
#include <mutex>

namespace tw {

// How far local time is ahead of UTC, looked up once a minute rather than at every reading: a
// lookup asks the C library, which looks at the system's time-zone file each time, and the
// clock is read five times a second. Summer time begins and ends on a whole minute, so the
// first reading of each minute finds it at once; a change of the system's time zone shows
// from the next minute on.
class UtcOffsetCache {
public:
    // Seconds east of UTC in force at the given second since the epoch.
    using Lookup = std::function<int(qint64 utcSecond)>;

    explicit UtcOffsetCache(Lookup lookup) : lookup_(std::move(lookup)) {}

    // The offset at the given second since the epoch (UTC).
    int offsetAt(qint64 utcSecond);
    // The next reading looks up again, as when the time zone is known to have changed.
    void forget();

private:
    static constexpr qint64 kNoMinute = std::numeric_limits<qint64>::min();

    Lookup lookup_;
    std::mutex mutex_;
    qint64 minute_ = kNoMinute;
    int offset_ = 0;
};

// The C library's answer, with the time-zone file read again where it changed.
int systemUtcOffsetAt(qint64 utcSecond);

}  // namespace tw
