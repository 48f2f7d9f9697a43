#include "scheduler/clock_tick.h"

#include "core/main_link.h"
#include "core/schedule.h"
#include "core/schedule_text.h"
#include "platform/dialogs.h"

namespace tw {

ClockTick::ClockTick(Schedule& schedule, Clock& clock, MainLink& main, Dialogs& dialogs)
    : schedule_(schedule), clock_(clock), main_(main), dialogs_(dialogs) {}

void ClockTick::run() {
    const QTime now = clock_.timeOfDay();
    // The clock line keeps a space after the seconds.
    main_.setClockLine(clockTimeCaption(now.hour(), now.minute(), now.second()) + u' ');
    if (asking_ || !schedule_.due(now, clock_.bootSeconds())) return;
    if (schedule_.lateBy() > kLongestUnaskedLateness) {
        offerMissedRun();
    } else {
        main_.Saisei();
    }
}

void ClockTick::offerMissedRun() {
    const QString moment =
        momentCaption(clock_.dateTime().addMSecs(-qRound64(schedule_.lateBy() * 1000)));
    main_.setStatus(QStringLiteral("%1 の再生時刻を過ぎていました。").arg(moment));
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
        main_.Saisei();
        return;
    }
    // Put away without an answer, the question asked for nothing to be played either.
    schedule_.disarm();
    main_.setStatus(QStringLiteral("%1 の再生時刻を過ぎたため、再生しませんでした。").arg(moment));
}

}  // namespace tw
