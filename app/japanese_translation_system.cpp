#include "app/japanese_translation_system.h"

#include <QLibraryInfo>

namespace tw {

// Beside the Qt the program runs with, where the distribution installs them.
QString native::qtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

}  // namespace tw
