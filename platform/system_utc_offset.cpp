// The offset of local time from UTC, as the C library reads the time zone.
#include "platform/utc_offset_cache.h"

#include <ctime>

namespace tw {

int systemUtcOffsetAt(qint64 utcSecond) {
    // localtime_r alone keeps the zone it read first; tzset() follows a changed zone file or TZ.
    tzset();
    const auto when = static_cast<std::time_t>(utcSecond);
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace tw
