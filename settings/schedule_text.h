#pragma once

#include <QString>
#include <QtGlobal>

namespace tw {

// The play-time caption on Main: "7 時30 分0 秒".
QString clockTimeCaption(qint16 hour, qint16 minute, qint16 second);
// The countdown caption on Main: "1 時間0 分30 秒".
QString countdownCaption(qint16 hours, qint16 minutes, qint16 seconds);

}  // namespace tw
