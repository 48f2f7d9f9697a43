#include "window/gothic_rendering.h"

#include <QFont>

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

}  // namespace tw
