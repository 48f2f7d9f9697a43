#include "platform/utc_offset_cache.h"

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

}  // namespace tw
