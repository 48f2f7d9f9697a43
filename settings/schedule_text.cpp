/*
 * Fills the time captions without padding or range checks: 7, 5, 0 gives "7 時5 分0 秒".
 */
#include "settings/schedule_text.h"

namespace tw {

QString clockTimeCaption(qint16 hour, qint16 minute, qint16 second) {
    return QStringLiteral("%1 時%2 分%3 秒").arg(hour).arg(minute).arg(second);
}

QString countdownCaption(qint16 hours, qint16 minutes, qint16 seconds) {
    return QStringLiteral("%1 時間%2 分%3 秒").arg(hours).arg(minutes).arg(seconds);
}

}  // namespace tw
