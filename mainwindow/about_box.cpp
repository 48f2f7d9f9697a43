/*
 * Builds the version box's text from fixed lines and the system's own credits, joined by line
 * feeds; an empty string in the list makes a blank line.
 */
#include "mainwindow/about_box.h"

#include "mainwindow/about_box_credits.h"

#include <QStringList>

namespace tw {

QString aboutText() {
    QStringList lines{
        QStringLiteral("バージョン情報"),
        QString(),
        QStringLiteral("「Tellwick」 Ver1.0"),
        QStringLiteral("------------------------------"),
        QString(),
        QStringLiteral("録音した音声メッセージを、指定した時刻に再生します。"),
        QStringLiteral("制作：Tellwick 開発チーム"),
    };
    lines << systemCredits();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tw
