// The windows' gothic on Windows, as the system's own font mapper resolves it: the bold boxes
// show in a bold face, and every caption in a proportional one, as on Linux.
#include "window/window_style.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>

namespace {

// How much of a picture of `text` the glyphs darken, and how wide they stand.
struct Ink {
    int pixels = 0;
    int width = 0;
};

Ink inkOf(const QFont& font, const QString& text) {
    QImage image(400, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(2, 40), text);
    }
    Ink ink;
    int right = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int dark = 255 - qGray(image.pixel(x, y));
            ink.pixels += dark;
            if (dark >= 128) right = std::max(right, x);
        }
    }
    ink.width = right;
    return ink;
}

}  // namespace

class TestWindowsFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tw::installJapaneseFontSubstitutes(); }

    void gothic_data() {
        QTest::addColumn<qreal>("points");
        QTest::newRow("9 pt: captions and status boxes") << 9.0;
        QTest::newRow("8.5 pt: a window shrunk to fit its captions") << 8.5;
        QTest::newRow("14 pt: the title box") << 14.0;
    }

    // Drawn as the windows draw them: the bold face darker than the regular one, and narrow
    // letters narrower than wide ones.
    void gothic() {
        QFETCH(qreal, points);
        const QString text = QStringLiteral("状態：再生を完了しました。");
        const Ink regular = inkOf(tw::gothicFont(points, false), text);
        const Ink bold = inkOf(tw::gothicFont(points, true), text);
        QVERIFY2(bold.pixels > regular.pixels * 6 / 5,
                 qPrintable(QStringLiteral("%1 against %2").arg(bold.pixels).arg(regular.pixels)));
        for (const bool heavy : {false, true}) {
            const QFont font = tw::gothicFont(points, heavy);
            QVERIFY2(inkOf(font, QStringLiteral("iiiiiiii")).width <
                         inkOf(font, QStringLiteral("WWWWWWWW")).width / 2,
                     qPrintable(QFontInfo(font).family()));
        }
    }
};

QTEST_MAIN(TestWindowsFonts)
#include "test_windows_fonts.moc"
