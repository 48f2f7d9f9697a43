/*
 * Turns schedule values and moments into Japanese captions, the numbers unpadded and unchecked,
 * with one shared wording for clock times.
 */
#include "core/schedule_text.h"

namespace tw {

QString clockTimeCaption(int hour, int minute, int second) {
    return QStringLiteral("%1 時%2 分%3 秒").arg(hour).arg(minute).arg(second);
}

QString countdownCaption(int hours, int minutes, int seconds) {
    return QStringLiteral("%1 時間%2 分%3 秒").arg(hours).arg(minutes).arg(seconds);
}

PlayTimeLine playTimeLine(const ScheduleSetting& setting) {
    switch (setting.option) {
        case ScheduleOption::ClockTime:
            return {QStringLiteral("メッセージ再生時刻"),
                    clockTimeCaption(setting.ZH, setting.ZM, setting.ZS)};
        case ScheduleOption::Countdown:
            // KH may be below zero here and then shows its minus sign.
            return {QStringLiteral("再生まであと"),
                    countdownCaption(setting.KH, setting.KM, setting.KS)};
    }
    return {};
}

QString momentCaption(const QDateTime& moment) {
    // Converted before the date is read, since the day can change too: 21 December 20:00 UTC is 22
    // December 5:00 in Japan.
    const QDateTime local = moment.toLocalTime();
    const QTime time = local.time();
    return QStringLiteral("%1月%2日 ").arg(local.date().month()).arg(local.date().day()) +
           clockTimeCaption(time.hour(), time.minute(), time.second());
}

}  // namespace tw
