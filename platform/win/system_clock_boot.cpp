// The clock that counts on through sleep and hibernation, as Windows keeps it.
#include "platform/system_clock.h"

#include <windows.h>

namespace tw {
namespace {

using QueryInterruptTimeFn = VOID(WINAPI*)(PULONGLONG);

// The interrupt time counts on through sleep and hibernation, in 100 ns steps; it is there
// from Windows 10 on. Older systems (and Wine) have the tick count, which counts the same way
// in steps of the timer's resolution (about 16 ms), fine enough for a countdown of seconds.
QueryInterruptTimeFn interruptTime() {
    const HMODULE kernel = GetModuleHandleW(L"kernelbase.dll");
    if (kernel == nullptr) return nullptr;
    return reinterpret_cast<QueryInterruptTimeFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "QueryInterruptTime")));
}

}  // namespace

double SystemClock::bootSeconds() const {
    static const QueryInterruptTimeFn query = interruptTime();
    if (query != nullptr) {
        ULONGLONG hundredNs = 0;
        query(&hundredNs);
        return static_cast<double>(hundredNs) / 1e7;
    }
    return static_cast<double>(GetTickCount64()) / 1e3;
}

}  // namespace tw
