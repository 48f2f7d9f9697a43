#pragma once

#include <QString>
#include <QtGlobal>

namespace tw {

// A time of day as Main shows it, in the play time and the clock line: "7 時30 分0 秒".
QString clockTimeCaption(int hour, int minute, int second);
// The countdown's time left as Main shows it: "1 時間0 分30 秒".
QString countdownCaption(int hours, int minutes, int seconds);

}  // namespace tw
