#pragma once

#include <QFont>

class QLabel;
class QWidget;

namespace tw {

class Screen;

// The family the windows ask for; fontconfig has no such font on Linux, so start-up maps it
// to a metric-compatible Japanese gothic (see installJapaneseFontSubstitutes).
inline constexpr char16_t kGothicFamily[] = u"ＭＳ Ｐゴシック";

void installJapaneseFontSubstitutes();
QFont gothicFont(qreal points, bool bold);

// Places a control (or sizes a window's client area) from twips.
void setTwipsGeometry(QWidget& widget, const Screen& screen, int left, int top, int width,
                      int height);

// A flat box with a plain single-line border, window colours behind window text.
void makeStatusBox(QLabel& label, const QFont& font);

}  // namespace tw
