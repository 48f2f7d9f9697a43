#include "scheduler/clock_tick.h"

#include "core/schedule.h"
#include "core/schedule_text.h"
#include "platform/dialogs.h"
#include "scheduler/clock_display.h"
#include "scheduler/tick_target.h"

#include <QTimer>
#include <cmath>
#include <optional>

namespace tw {
namespace {

constexpr int kTickMs = 200;
// The first tick of each second comes this long after the second begins.
constexpr int kTickPhaseMs = 5;
constexpr int kTickPhaseTolerance = 30;
// The aimed tick comes this long after the moment, so that the moment has surely come.
constexpr int kAimAfterMs = 1;

}  // namespace

ClockTick::ClockTick(Schedule& schedule, Clock& clock, ClockDisplay& display, TickTarget& runs,
                     Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      schedule_(schedule),
      clock_(clock),
      display_(display),
      runs_(runs),
      dialogs_(dialogs),
      Timer1_(new QTimer(this)),
      aim_(new QTimer(this)) {
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(kTickMs);
    Timer1_->setTimerType(Qt::PreciseTimer);
    connect(Timer1_, &QTimer::timeout, this, &ClockTick::Timer1_Timer);
    aim_->setObjectName(QStringLiteral("Timer1Aim"));
    aim_->setSingleShot(true);
    aim_->setTimerType(Qt::PreciseTimer);
    connect(aim_, &QTimer::timeout, this, &ClockTick::aimedTick);
}

void ClockTick::start() {
    // The first tick of every second comes just after the second begins, so that a schedule
    // due in that second starts at once.
    const int msIntoSecond = clock_.millisecondIntoSecond();
    const int delay = (kTickMs + kTickPhaseMs - msIntoSecond % kTickMs) % kTickMs;
    QTimer::singleShot(delay, Qt::PreciseTimer, Timer1_, [this] {
        Timer1_->start();
        Timer1_Timer();
    });
}

void ClockTick::keepInPhase() {
    // A tick held up (by a scheduled run, a modal box) makes the timer restart from the
    // moment it was released; bring it back in step with the clock's seconds.
    if (!Timer1_->isActive()) {
        return;
    }
    const int phase = clock_.millisecondIntoSecond() % kTickMs;
    if (phase > kTickPhaseMs + kTickPhaseTolerance) {
        Timer1_->stop();
        start();
    }
}

void ClockTick::Timer1_Timer() {
    if (runs_.scheduledRunInProgress()) {
        return;
    }
    run();
    keepInPhase();
    aimAtTheMoment();
}

void ClockTick::aimedTick() {
    if (runs_.scheduledRunInProgress()) {
        return;
    }
    run();
    aimAtTheMoment();
}

void ClockTick::aimAtTheMoment() {
    // While the question about a missed moment stands, nothing is started.
    const std::optional<double> left =
        asking_ ? std::nullopt
                : schedule_.secondsToMoment(clock_.timeOfDay(), clock_.bootSeconds());
    if (!left || *left <= 0 || *left * 1000 >= kTickMs) {
        // Timer1's own next tick comes first, and aims again.
        aim_->stop();
        return;
    }
    aim_->start(static_cast<int>(std::ceil(*left * 1000)) + kAimAfterMs);
}

void ClockTick::run() {
    const QTime now = clock_.timeOfDay();
    // The clock line keeps a space after the seconds.
    display_.setClockLine(clockTimeCaption(now.hour(), now.minute(), now.second()) + u' ');
    if (asking_ || !schedule_.due(now, clock_.bootSeconds())) return;
    if (schedule_.lateBy() > kLongestUnaskedLateness) {
        offerMissedRun();
    } else {
        playScheduledRun();
    }
}

void ClockTick::playScheduledRun() {
    // The run plays inside this tick, and a tick that fired in its pumps would only be skipped
    // while still waking the window five times a second: the timers rest until it is over,
    // and then come back in step with the clock's seconds.
    const bool ticking = Timer1_->isActive();
    Timer1_->stop();
    aim_->stop();
    runs_.scheduled();
    if (ticking) start();
}

void ClockTick::offerMissedRun() {
    const QString moment =
        momentCaption(clock_.dateTime().addMSecs(-qRound64(schedule_.lateBy() * 1000)));
    display_.setStatus(QStringLiteral("%1 の再生時刻を過ぎていました。").arg(moment));
    asking_ = true;
    const MsgAnswer answer = dialogs_.message(
        QStringLiteral("メッセージの再生時刻を %1 分過ぎています（再生時刻：%2）。\n"
                       "コンピューターが休止していたか、プログラムが止まっていた間に、"
                       "この時刻が過ぎました。\n\n"
                       "今すぐメッセージを再生しますか？")
            .arg(static_cast<int>(schedule_.lateBy() / 60))
            .arg(moment),
        MsgStyle::YesNoQuestion);
    asking_ = false;
    if (answer == MsgAnswer::Yes) {
        playScheduledRun();
        return;
    }
    // Put away without an answer, the question asked for nothing to be played either.
    schedule_.disarm();
    display_.setStatus(
        QStringLiteral("%1 の再生時刻を過ぎたため、再生しませんでした。").arg(moment));
}

}  // namespace tw
