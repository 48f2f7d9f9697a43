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

QString stopMessage() {
    return QStringList{
        QStringLiteral("メッセージ再生中はずれが生じるため、いじらないでください。"),
        QString(),
        QStringLiteral("継続できません。再生を終了します..."),
    }
        .join(QLatin1Char('\n'));
}

}  // namespace tw::progress
