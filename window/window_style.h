#pragma once

#include <QFont>

class QLabel;
class QMainWindow;
class QString;
class QWidget;

namespace tw {

class Screen;

// The family the windows ask for; fontconfig has no such font on Linux, so start-up maps it
// to a metric-compatible Japanese gothic (see installJapaneseFontSubstitutes), and gothicFont
// then names the installed ones instead.
inline constexpr char16_t kGothicFamily[] = u"ＭＳ Ｐゴシック";

void installJapaneseFontSubstitutes();
QFont gothicFont(qreal points, bool bold);

// Gives a window the font its fixed layout was made for (the gothic at 9 points), for the
// window and every control in it. A platform theme (qt6ct, a desktop's settings) sets fonts
// for each kind of control, which the application font alone does not override, and would
// cut the captions at any size but the layout's.
void useLayoutFont(QWidget& window);

// Places a control (or sizes a window's client area) from twips.
void setTwipsGeometry(QWidget& widget, const Screen& screen, int left, int top, int width,
                      int height);

// A label placed from twips; it shows its text as plain text and never takes the focus.
// placeLabel does the same with a label made by the caller (of a kind of its own).
QLabel* placeLabel(QLabel& label, const Screen& screen, const char* name, int left, int top,
                   int width, int height);
QLabel* makeLabel(QWidget& parent, const Screen& screen, const char* name, const QString& text,
                  int left, int top, int width, int height);

// The client area of a window with a menu bar: a fixed size in twips, under the menu bar.
QWidget* makeClientArea(QMainWindow& window, const Screen& screen, int width, int height);
// Fixes the window's outer size to its client area and menu bar, once both are built.
void fixOuterSize(QMainWindow& window);

// A flat box with a plain single-line border, window colours behind window text.
void makeStatusBox(QLabel& label, const QFont& font);

}  // namespace tw
