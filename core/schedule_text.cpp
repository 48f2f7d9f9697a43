#include "core/schedule_text.h"

namespace tw {

QString clockTimeCaption(int hour, int minute, int second) {
    return QStringLiteral("%1 時%2 分%3 秒").arg(hour).arg(minute).arg(second);
}

QString countdownCaption(int hours, int minutes, int seconds) {
    return QStringLiteral("%1 時間%2 分%3 秒").arg(hours).arg(minutes).arg(seconds);
}

}  // namespace tw
