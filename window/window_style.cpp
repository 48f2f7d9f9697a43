/*
 * Gives windows their gothic font and builds the fixed-size labels and client areas laid out in
 * twips. The start-up step stores the list of families that gothicFont reads at each call, so it
 * has to run before fonts are made: a font made earlier keeps the families it was given. The
 * placing functions convert twips to pixels through the Screen they are handed, and makeLabel goes
 * through placeLabel so that both kinds of label get the same settings.
 */
#include "window/window_style.h"

#include "platform/screen.h"
#include "window/gothic_rendering.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPalette>
#include <algorithm>

namespace tw {

namespace {

// The families the windows' font asks for, settled once at start.
QStringList& gothicFamilies() {
    // Until start-up settles the list, it holds just the gothic's own name.
    static QStringList families{QString::fromUtf16(kGothicFamily)};
    return families;
}

}  // namespace

void installJapaneseFontSubstitutes() {
    const QString family = QString::fromUtf16(kGothicFamily);
    QStringList gothics{QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                        QStringLiteral("Noto Sans CJK JP")};
    // Then any other Japanese font fontconfig has, gothics before minchos: the windows shrink
    // their captions to fit it, which reads better than a Latin font's glyph fallback.
    QStringList others = QFontDatabase::families(QFontDatabase::Japanese);
    // The preferred gothics are taken out here because they are put in front again below; no
    // family is then listed twice.
    others.removeIf([&](const QString& name) { return gothics.contains(name); });
    // The partition is stable, so each group keeps the database's order: "Noto Serif CJK JP" moves
    // behind every name without one of the three marks.
    std::stable_partition(others.begin(), others.end(), [](const QString& name) {
        return !name.contains(QStringLiteral("Mincho"), Qt::CaseInsensitive) &&
               !name.contains(QStringLiteral("Serif"), Qt::CaseInsensitive) &&
               !name.contains(QStringLiteral("明朝"));
    });
    QFont::insertSubstitutions(family, gothics + others);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), {QStringLiteral("IPAPGothic")});

    // What gothicFont asks for is the platform's choice: on Windows it is the gothic's name alone,
    // and the substitutes are dropped.
    gothicFamilies() = systemGothicFamilies(family, gothics + others);
}

QFont gothicFont(qreal points, bool bold) {
    QFont font;
    font.setFamilies(gothicFamilies());
    font.setPointSizeF(points);
    font.setBold(bold);
    useSystemGothicRendering(font);
    return font;
}

void useLayoutFont(QWidget& window) {
    window.setFont(gothicFont(9, false));
}

void setTwipsGeometry(QWidget& widget, const Screen& screen, int left, int top, int width,
                      int height) {
    widget.setGeometry(screen.twipsToPixels(left), screen.twipsToPixels(top),
                       screen.twipsToPixels(width), screen.twipsToPixels(height));
}

QLabel* placeLabel(QLabel& label, const Screen& screen, const char* name, int left, int top,
                   int width, int height) {
    label.setObjectName(QString::fromLatin1(name));
    label.setTextFormat(Qt::PlainText);
    label.setFocusPolicy(Qt::NoFocus);
    // This has to come before the size is fixed, which reads back the pixels set here.
    setTwipsGeometry(label, screen, left, top, width, height);
    // A fixed size also spares the window a relayout at every change of the text.
    label.setFixedSize(label.size());
    return &label;
}

QLabel* makeLabel(QWidget& parent, const Screen& screen, const char* name, const QString& text,
                  int left, int top, int width, int height) {
    return placeLabel(*new QLabel(text, &parent), screen, name, left, top, width, height);
}

QWidget* makeClientArea(QMainWindow& window, const Screen& screen, int width, int height) {
    auto* client = new QWidget(&window);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(screen.twipsToPixels(width), screen.twipsToPixels(height));
    window.setCentralWidget(client);
    return client;
}

void fixOuterSize(QMainWindow& window) {
    // The layout now holds the window at its size hint; activating it applies that at once, not at
    // the next pass of the event loop.
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window.layout()->activate();
}

void makeStatusBox(QLabel& label, const QFont& font) {
    label.setFrameShape(QFrame::Box);
    label.setFrameShadow(QFrame::Plain);
    label.setLineWidth(1);
    label.setAutoFillBackground(true);
    QPalette palette = label.palette();
    // A label fills itself from Window and writes in WindowText, so the colours of a text field
    // are copied into those two roles.
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
    label.setPalette(palette);
    label.setFont(font);
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setTextFormat(Qt::PlainText);
}

}  // namespace tw
