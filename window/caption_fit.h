#pragma once

class QWidget;

namespace tw {

// How much wider a control's caption is than the room its control gives it, in pixels at
// the control's font; 0 or less when it fits. Labels that wrap, and controls without a
// caption, always fit.
int captionOverflow(const QWidget& control);

// The windows' controls have fixed sizes, laid out for a gothic of the Windows desktop's
// widths. With another font (Noto CJK's kana and full-width forms are wider) the window's
// font shrinks, a quarter point at a time, until every caption fits its control; with a
// font whose captions fit, nothing changes.
void shrinkFontUntilCaptionsFit(QWidget& window);

// A box of the height of one line (the title window's sender line): its own font shrinks,
// a quarter point at a time, until a line of it fits the box's height.
void shrinkFontUntilOneLineFits(QWidget& box);

}  // namespace tw
