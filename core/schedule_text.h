#pragma once

#include "core/schedule_setting.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace tw {

// A time of day as Main shows it, in the play time and the clock line: "7 時30 分0 秒".
QString clockTimeCaption(int hour, int minute, int second);
// The countdown's time left as Main shows it: "1 時間0 分30 秒".
QString countdownCaption(int hours, int minutes, int seconds);
// Main's play-time line for an armed schedule: what it counts to, and the time it names.
struct PlayTimeLine {
    QString label;
    QString time;
};
PlayTimeLine playTimeLine(const ScheduleSetting& setting);

// A moment with its day, in local time, as the questions about a missed or kept message name
// it: "12月21日 18 時0 分20 秒".
QString momentCaption(const QDateTime& moment);

}  // namespace tw
