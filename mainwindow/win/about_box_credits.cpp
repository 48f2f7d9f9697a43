#include "mainwindow/about_box_credits.h"

#include "mainwindow/win/bundled_libraries.h"

namespace tw {

// The program is one file with every library linked in: their licences ask that it says so,
// and where their texts and sources are.
QStringList systemCredits() {
    QStringList named;
    for (const BundledLibrary& library : bundledLibraries()) {
        named << QStringLiteral("%1（%2）").arg(library.name, library.licence);
    }
    return {
        QStringLiteral("音声の読み込みに libsndfile、出力に WASAPI を使っています。"),
        QStringLiteral("組み込んだライブラリ：") + named.join(QStringLiteral("、")),
        QStringLiteral("各ライセンスの全文は同梱の licenses フォルダーに、"
                       "ソースコードは tellwick-%1-source.tar にあります。")
            .arg(QStringLiteral(TELLWICK_VERSION)),
    };
}

}  // namespace tw
