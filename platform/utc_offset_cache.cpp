#include "platform/utc_offset_cache.h"

#include <ctime>

namespace tw {

int UtcOffsetCache::offsetAt(qint64 utcSecond) {
    // Floor division, so that the seconds before the epoch fall into their own minute.
    const qint64 minute = utcSecond >= 0 ? utcSecond / 60 : (utcSecond - 59) / 60;
    const std::lock_guard guard(mutex_);
    if (minute != minute_) {
        offset_ = lookup_(utcSecond);
        minute_ = minute;
    }
    return offset_;
}

void UtcOffsetCache::forget() {
    const std::lock_guard guard(mutex_);
    minute_ = kNoMinute;
}

int systemUtcOffsetAt(qint64 utcSecond) {
    // localtime_r alone keeps the zone it read first; tzset() follows a changed zone file or TZ.
    tzset();
    const auto when = static_cast<std::time_t>(utcSecond);
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace tw
