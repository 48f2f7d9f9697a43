#include "scheduler/clock_tick.h"

#include "app/main_window.h"

#include <QLabel>

namespace tw {

ClockTick::ClockTick(ProgramState& state, Clock& clock, Main& main)
    : state_(state), clock_(clock), main_(main) {}

void ClockTick::run() {
    const QTime now = clock_.timeOfDay();
    main_.NowT->setText(QStringLiteral("%1 時%2 分%3 秒 ")
                            .arg(now.hour())
                            .arg(now.minute())
                            .arg(now.second()));
}

}  // namespace tw
