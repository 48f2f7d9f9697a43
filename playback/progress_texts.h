#pragma once

#include <QString>

namespace tw {

class PlayProgress;
struct RunFaults;

// The texts in which the playbacks report their progress.
namespace progress {

// "66.6％完了"
QString percentText(double percent);

// The main window's status box while a scheduled run prepares: "再生準備中...  " + LF +
// "33.3％完了".
QString scheduledPreparing(float percent);
// The title window's progress line meanwhile: "準備中...  33.3％完了".
QString titlePreparing(float percent);
// The status box while a test playback prepares: "時間取得中...  " + LF + "33.3％完了".
QString testPreparing(float percent);

// The status box at a refresh, four lines: "再生中...", "今の番号：2/3", "時間：3.29/12.3秒",
// "26.8％完了". The elapsed time and the percentage are each read from the clock afresh.
QString mainRefresh(int index, int entriesNow, const QString& totalText,
                    const PlayProgress& progress);
// The title window's progress line at a refresh: "時間：3.29/12.3秒   26.8％完了".
QString titleRefresh(const QString& totalText, const PlayProgress& progress);

// What a screen reader hears of those texts: the part that changes seldom enough to be
// listened to, without the figures that change at every refresh (the percentage done is
// heard as the title window's progress value). "再生準備中...", "準備中...", "時間取得中...";
// the status box at a refresh "再生中..." + LF + "今の番号：2/3", the title window's progress
// line "再生中...".
QString scheduledPreparingSpoken();
QString titlePreparingSpoken();
QString testPreparingSpoken();
QString mainRefreshSpoken(int index, int entriesNow);
QString titleRefreshSpoken();

// The message a playback shows when the user touched the program during its play pass.
QString stopMessage();

// The status box after a scheduled run that could not play all it was given, instead of
// the completion text.
QString faultStatus(const RunFaults& faults);
// The message that names what could not be played: the sound output, the files.
QString faultMessage(const RunFaults& faults);

}  // namespace progress
}  // namespace tw
