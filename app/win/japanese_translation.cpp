#include "app/japanese_translation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <cstdio>

namespace tw {

bool installQtJapaneseTranslation(QCoreApplication& app) {
    // Qt's Japanese texts travel inside the program: it is one file, with no Qt beside it.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/translations/qtbase_ja.qm"))) {
        std::fprintf(stderr, "tellwick: Qt's Japanese translation is missing from the program\n");
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace tw
