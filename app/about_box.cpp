/*
 * Joins the version box's text from a list of lines, so that each empty entry shows as a blank
 * line and no line break follows the last.
 */
#include "app/about_box.h"

#include <QStringList>

namespace tw {

QString aboutText() {
    const QStringList lines{
        QStringLiteral("バージョン情報"),
        QString(),
        QStringLiteral("「Tellwick」 Ver1.0"),
        QStringLiteral("------------------------------"),
        QString(),
        QStringLiteral("録音した音声メッセージを、指定した時刻に再生します。"),
        QStringLiteral("制作：Tellwick 開発チーム"),
        QStringLiteral("音声の読み込みに libsndfile、出力に PulseAudio を使っています。"),
    };
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tw
