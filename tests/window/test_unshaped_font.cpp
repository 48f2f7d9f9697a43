// A line laid out without the text shaper must look exactly as the shaper lays it out: each
// line is drawn in each font through the shaper and through the font unshapedWhereSame gives
// for it, at a fraction of a pixel from the origin, and the pixels are compared. A font that
// kerns (Noto Sans CJK), a mark that IPA P Gothic composes with the kana before it, a joiner:
// any of them laid out without the shaper would move or change a glyph.

#include "window/glyph_line.h"
#include "window/unshaped_font.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextLayout>

namespace {

QFont fontOf(const QString& family, qreal points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QImage drawn(const QString& line, const QFont& font) {
    QImage image(640, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QTextLayout layout(line, font, &image);
    layout.beginLayout();
    QTextLine text = layout.createLine();
    text.setLineWidth(620);
    text.setPosition(QPointF(3.3, 4));
    layout.endLayout();
    layout.draw(&painter, QPointF(0.4, 0));
    return image;
}

// The line as the font's own glyphs at their advances, placed as the layout above places it;
// a null image where the line is not made that way.
QImage drawnFromGlyphs(const QString& line, const QFont& font) {
    const std::optional<tw::GlyphLine> glyphs = tw::GlyphLine::of(font, line);
    if (!glyphs) return {};
    QImage image(640, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawGlyphRun(QPointF(3.3 + 0.4, 4), glyphs->run(0, glyphs->size()));
    return image;
}

bool skipsTheShaper(const QFont& font) {
    return (font.styleStrategy() & QFont::PreferNoShaping) != 0;
}

}  // namespace

class TestUnshapedFont : public QObject {
    Q_OBJECT

private slots:
    void drawsWhatTheShaperDraws_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("line");
        const QStringList lines{
            QStringLiteral("時間：3.29/12.3秒   26.8％完了"),
            QStringLiteral("今の番号：2/3"),
            QStringLiteral("再生準備中...  33.3％完了"),
            QStringLiteral("AVA To Wa Ty fi ffl 1/2 12:34 Tellwick"),
            QStringLiteral("か\u3099き\u309Aく\u3099 ㇷ\u309A"),
            QStringLiteral("Cafe\u0301 re\u0301sume\u0301"),
            QStringLiteral("a\u200Db\u200Cc\u200Ed"),
        };
        for (const QString& family : {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")}) {
            for (const bool bold : {false, true}) {
                for (const QString& line : lines) {
                    QTest::addRow("%s %s: %s", qPrintable(family), bold ? "bold" : "regular",
                                  qPrintable(line))
                        << family << qreal(9) << bold << line;
                }
            }
        }
    }

    void drawsWhatTheShaperDraws() {
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFETCH(bool, bold);
        QFETCH(QString, line);
        const QFont font = fontOf(family, points, bold);
        if (QFontInfo(font).family() != family) QSKIP("the font is not installed");
        const QImage shaped = drawn(line, font);
        QCOMPARE(drawn(line, tw::unshapedWhereSame(font, line)), shaped);
        // Drawn from the font's glyphs, without a layout, where the shaper is skipped.
        const QImage fromGlyphs = drawnFromGlyphs(line, font);
        QCOMPARE(fromGlyphs.isNull(), !skipsTheShaper(tw::unshapedWhereSame(font, line)));
        if (!fromGlyphs.isNull()) QCOMPARE(fromGlyphs, shaped);
    }

    // What the shaper is skipped for at all: the run's figures in the font the windows are
    // laid out for, at each refresh.
    void runFiguresSkipTheShaperInIpaGothic() {
        const QFont font = fontOf(QStringLiteral("IPAPGothic"), 9, false);
        if (QFontInfo(font).family() != QStringLiteral("IPAPGothic")) {
            QSKIP("IPA P Gothic is not installed");
        }
        QVERIFY(skipsTheShaper(tw::unshapedWhereSame(font, QStringLiteral("時間：3.29/12.3秒"))));
        QVERIFY(!skipsTheShaper(tw::unshapedWhereSame(font, QStringLiteral("か\u3099"))));
        const QFont noto = fontOf(QStringLiteral("Noto Sans CJK JP"), 9, false);
        if (QFontInfo(noto).family() == QStringLiteral("Noto Sans CJK JP")) {
            QVERIFY(!skipsTheShaper(tw::unshapedWhereSame(noto, QStringLiteral("3.29"))));
        }
    }
};

QTEST_MAIN(TestUnshapedFont)
#include "test_unshaped_font.moc"
