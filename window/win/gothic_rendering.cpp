#include "window/gothic_rendering.h"

#include <QFont>
#include <QStringList>

namespace tw {

namespace {
// Below this size the system draws the gothic from the bitmaps inside the font, unsmoothed.
constexpr qreal kBitmapSizesBelow = 12;
}  // namespace

// The small sizes' bitmaps are drawn unsmoothed, and the system makes them bold only when the
// face is asked for unsmoothed too: asked for with smoothing, the bold face is drawn from the
// regular bitmaps, no heavier than the regular one.
void useSystemGothicRendering(QFont& font) {
    if (font.bold() && font.pointSizeF() < kBitmapSizesBelow) {
        font.setStyleStrategy(QFont::NoAntialias);
    }
}

// The system's font mapper knows the gothic by its name and maps it to a font of its own
// choice where it is not installed.
QStringList systemGothicFamilies(const QString& gothic, const QStringList& /*substitutes*/) {
    return {gothic};
}

}  // namespace tw
