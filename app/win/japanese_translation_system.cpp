#include "app/japanese_translation_system.h"

namespace tw {

// Qt's Japanese texts travel inside the program: it is one file, with no Qt beside it.
QString native::qtTranslationsFolder() {
    return QStringLiteral(":/translations");
}

}  // namespace tw
