/*
 * Puts together the Japanese texts of a playback: its preparation and refresh lines, the shorter
 * forms a screen reader speaks, and the notices of a fault or a stop. The functions keep no state
 * between calls; the two refresh texts also read the running clock through the `PlayProgress` they
 * are given. Percentages go through percentText, so the status box and the title line write them
 * alike.
 */
#include "playback/progress_texts.h"

#include "core/four_char_text.h"
#include "playback/playback_run.h"

#include <QStringList>

namespace tw::progress {

QString percentText(double percent) {
    return fourCharText(percent) + QStringLiteral("％完了");
}

QString scheduledPreparing(float percent) {
    return QStringLiteral("再生準備中...  \n") + percentText(percent);
}

QString titlePreparing(float percent) {
    return QStringLiteral("準備中...  ") + percentText(percent);
}

QString testPreparing(float percent) {
    return QStringLiteral("時間取得中...  \n") + percentText(percent);
}

// `index` counts from 0 and is shown from 1, so index 1 with 3 entries reads "2/3". `totalText`
// was fixed by the preparation pass, while the play pass asks for `entriesNow` again at each
// refresh.
QString mainRefresh(int index, int entriesNow, const QString& totalText,
                    const PlayProgress& progress) {
    const QString elapsed = fourCharText(progress.elapsed());
    const QString percent = percentText(progress.percent());
    return QStringList{
        QStringLiteral("再生中..."),
        QStringLiteral("今の番号：%1/%2").arg(index + 1).arg(entriesNow),
        QStringLiteral("時間：") + elapsed + QLatin1Char('/') + totalText + QStringLiteral("秒"),
        percent,
    }
        .join(QLatin1Char('\n'));
}

QString titleRefresh(const QString& totalText, const PlayProgress& progress) {
    const QString elapsed = fourCharText(progress.elapsed());
    const QString percent = percentText(progress.percent());
    return QStringLiteral("時間：") + elapsed + QLatin1Char('/') + totalText +
           QStringLiteral("秒   ") + percent;
}

QString scheduledPreparingSpoken() {
    return QStringLiteral("再生準備中...");
}

QString titlePreparingSpoken() {
    return QStringLiteral("準備中...");
}

QString testPreparingSpoken() {
    return QStringLiteral("時間取得中...");
}

QString mainRefreshSpoken(int index, int entriesNow) {
    return QStringLiteral("再生中...\n今の番号：%1/%2").arg(index + 1).arg(entriesNow);
}

QString titleRefreshSpoken() {
    return QStringLiteral("再生中...");
}

namespace {

// A list of a thousand missing files would not fit on the screen.
constexpr int kFilesNamed = 10;

}  // namespace

// An output fault takes precedence when files failed as well. With neither present the files text
// would still come back, so `faults.any()` has to hold before this is asked.
QString faultStatus(const RunFaults& faults) {
    return faults.output ? QStringLiteral("音声を出力できませんでした。")
                         : QStringLiteral("再生できないファイルがありました。");
}

QString faultMessage(const RunFaults& faults) {
    QStringList lines;
    if (faults.output) {
        lines << QStringLiteral("音声の出力先（サウンドサーバー）に接続できませんでした。")
              << QStringLiteral("メッセージは聞こえていない可能性があります。");
    }
    // The empty line parts the files from an output fault told above them; with files alone the
    // message starts at their heading.
    if (!faults.files.isEmpty()) {
        if (!lines.isEmpty()) lines << QString();
        lines << QStringLiteral("次のファイルを再生できませんでした。") << QString();
        lines << faults.files.mid(0, kFilesNamed);
        // Twelve files give ten names and a line counting the other 2; exactly ten give no such
        // line.
        if (faults.files.size() > kFilesNamed) {
            lines << QStringLiteral("ほか %1 個").arg(faults.files.size() - kFilesNamed);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString stopMessage() {
    return QStringList{
        QStringLiteral("メッセージ再生中はずれが生じるため、いじらないでください。"),
        QString(),
        QStringLiteral("継続できません。再生を終了します..."),
    }
        .join(QLatin1Char('\n'));
}

}  // namespace tw::progress
