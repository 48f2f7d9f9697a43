#include "window/gothic_rendering.h"

#include <QFontDatabase>
#include <QStringList>

namespace tw {

// fontconfig's settings for the font decide, bold included.
void useSystemGothicRendering(QFont& /*font*/) {}

// fontconfig has no font of the gothic's name. Asked for it, Qt would first ask fontconfig for
// the fallbacks of a family it does not have, once for each script of the texts, before it
// tried the substitutes; naming the substitutes that are there spares that at every start.
QStringList systemGothicFamilies(const QString& gothic, const QStringList& substitutes) {
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(gothic, Qt::CaseInsensitive)) {
        return {gothic};
    }
    QStringList families;
    for (const QString& family : substitutes) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            families << family;
        }
    }
    // Without any, fontconfig's own choice for the gothic's name is what there is.
    return families.isEmpty() ? QStringList{gothic} : families;
}

}  // namespace tw
