#include "scheduler/clock_tick.h"

#include "core/main_link.h"
#include "core/schedule.h"
#include "core/schedule_text.h"

namespace tw {

ClockTick::ClockTick(Schedule& schedule, Clock& clock, MainLink& main)
    : schedule_(schedule), clock_(clock), main_(main) {}

void ClockTick::run() {
    const QTime now = clock_.timeOfDay();
    // The clock line keeps a space after the seconds.
    main_.setClockLine(clockTimeCaption(now.hour(), now.minute(), now.second()) + u' ');
    if (schedule_.due(now, clock_.bootSeconds())) {
        main_.Saisei();
    }
}

}  // namespace tw
