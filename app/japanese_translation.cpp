/*
 * Loads Qt's Japanese catalogue and installs it for the whole application, or reports the folder
 * searched.
 */
#include "app/japanese_translation.h"

#include "app/japanese_translation_system.h"

#include <QCoreApplication>
#include <QTranslator>
#include <cstdio>

namespace tw {

bool installQtJapaneseTranslation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    const QString folder = native::qtTranslationsFolder();
    if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
        std::fprintf(stderr, "tellwick: Qt's Japanese translation qtbase_ja was not found in %s\n",
                     qPrintable(folder));
        delete translator;
        return false;
    }
    // Qt keeps only the pointer, so the translator must outlive this call; its parent, app, owns
    // it.
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace tw
