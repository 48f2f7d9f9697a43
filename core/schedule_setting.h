#pragma once

#include <QtGlobal>
#include <array>

namespace tw {

// The ways a schedule is set: a clock time, or a countdown from the moment of 確定. Code that
// does something different for each option switches on it without a default, so that an
// option added here is a compile error wherever it is not handled yet.
enum class ScheduleOption { ClockTime, Countdown };

// Every option, for the readers that look an option up by its name.
inline constexpr std::array<ScheduleOption, 2> kScheduleOptions{ScheduleOption::ClockTime,
                                                                ScheduleOption::Countdown};

// The option's name in the kept record. Records are read by older and newer builds alike, so
// a name, once written, never changes.
constexpr const char* scheduleOptionName(ScheduleOption option) {
    switch (option) {
        case ScheduleOption::ClockTime: return "clockTime";
        case ScheduleOption::Countdown: return "countdown";
    }
    return "";
}

// The schedule as the settings window sets it: the option chosen and the six time values of
// its two rows. The live schedule, the times its last confirmation gave and the record kept
// on disk all hold this one value.
struct ScheduleSetting {
    ScheduleOption option = ScheduleOption::ClockTime;
    // The clock time.
    qint16 ZH = 0;
    qint16 ZM = 0;
    qint16 ZS = 0;
    // The countdown's time; in a running schedule, the time left, and KH may fall below zero.
    qint16 KH = 0;
    qint16 KM = 0;
    qint16 KS = 0;

    bool operator==(const ScheduleSetting&) const = default;
};

}  // namespace tw
