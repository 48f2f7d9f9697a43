#include "settei_fixture.h"
#include "title/title_window.h"
#include "window/caption_fit.h"
#include "window/window_style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTextLayout>

using namespace tw;
using namespace tw::test;

namespace {

// The captions of the window: its labels, buttons and options that have text.
QList<QWidget*> captioned(Settei& settei) {
    QList<QWidget*> controls;
    for (QWidget* widget : settei.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        if ((label && !label->text().isEmpty()) || (button && !button->text().isEmpty())) {
            controls << widget;
        }
    }
    return controls;
}

// The columns of the control's picture that hold text: pixels much darker than the
// control's background. A caption cut by its control reaches the control's edge.
bool inkReachesAnEdge(QWidget& control) {
    const QImage picture = control.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    int background = 0;
    int first = picture.width();
    int last = -1;
    background = qGray(picture.pixel(picture.width() / 2, 1));
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (background - qGray(picture.pixel(x, y)) > 96) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    const int edge = qobject_cast<QPushButton*>(&control) ? 3 : 0;  // a button's bevel
    return last >= 0 && (first <= edge - 1 || last >= picture.width() - edge);
}

}  // namespace

// Runs twice, each time with a fontconfig of its own that knows one Japanese font alone
// (see CMakeLists.txt): IPA P Gothic, or Noto CJK.
class SetteiFontsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        installJapaneseFontSubstitutes();
        QApplication::setFont(gothicFont(9, false));
        const QString family = QFontInfo(QApplication::font()).family();
        ipa_ = family == QStringLiteral("IPAPGothic");
        QVERIFY2(ipa_ || family.startsWith(QStringLiteral("Noto Sans CJK")), qPrintable(family));
    }

    void theGothicNamesTheFontItIsDrawnIn_data() {
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        for (const bool bold : {false, true}) {
            const char* weight = bold ? "bold" : "regular";
            QTest::addRow("%s, Latin", weight) << bold << QStringLiteral("Tellwick 1.0");
            QTest::addRow("%s, kanji", weight) << bold << QStringLiteral("設定されていません");
            QTest::addRow("%s, hiragana", weight) << bold << QStringLiteral("ありません");
            QTest::addRow("%s, katakana", weight) << bold << QStringLiteral("ファイル");
            QTest::addRow("%s, full-width marks", weight) << bold << QStringLiteral("（１）：");
        }
    }

    // Each script of a text is drawn from the family the windows' font names, one that is
    // installed: a font naming a family fontconfig lacks makes Qt ask fontconfig for that
    // family's fallbacks, for each script, at every start. No glyph is left to a box.
    void theGothicNamesTheFontItIsDrawnIn() {
        QFETCH(bool, bold);
        QFETCH(QString, text);
        const QFont font = gothicFont(9, bold);
        QVERIFY2(QFontDatabase::families().contains(font.family()), qPrintable(font.family()));
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun& run : runs) {
            QCOMPARE(run.rawFont().familyName(), font.family());
            QVERIFY(!run.glyphIndexes().contains(0));
        }
    }

    // The layout's own font keeps its size.
    void withIpaTheWindowKeepsNinePoints() {
        if (!ipa_) QSKIP("the fonts of this run are Noto CJK");
        SetteiFixture f;
        QCOMPARE(f.s.centralWidget()->font().pointSizeF(), 9.0);
    }

    // Noto's wide kana would clip "サウンドレコーダーを開く" and the names' hint at the
    // layout's 9 points: the window must have shrunk its font, and only a little.
    void withNotoTheWindowShrinksItsFontJustEnough() {
        if (ipa_) QSKIP("the fonts of this run are IPA P Gothic");
        SetteiFixture f;
        const qreal points = f.s.centralWidget()->font().pointSizeF();
        QVERIFY2(points < 9, qPrintable(QString::number(points)));
        QVERIFY2(points >= 7, qPrintable(QString::number(points)));
        // A quarter point more and a caption would not fit.
        QFont bigger = f.s.centralWidget()->font();
        bigger.setPointSizeF(points + 0.25);
        f.s.centralWidget()->setFont(bigger);
        bool oneOverflows = false;
        for (QWidget* control : captioned(f.s)) oneOverflows |= captionOverflow(*control) > 0;
        QVERIFY(oneOverflows);
        // The menu bar is not part of the fixed layout and keeps the program's font.
        QCOMPARE(f.s.menuBar()->font().pointSizeF(), 9.0);
    }

    // The picture: every caption's text stands inside its control, none cut at an edge.
    void everyCaptionIsDrawnWhole() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        f.s.ui.MsgTitle->setText(QStringLiteral("お誕生日おめでとう"));
        const QList<QWidget*> controls = captioned(f.s);
        QVERIFY(controls.size() >= 25);
        for (QWidget* control : controls) {
            QVERIFY2(captionOverflow(*control) <= 0, qPrintable(control->objectName()));
            QVERIFY2(!inkReachesAnEdge(*control),
                     qPrintable(control->objectName() + QStringLiteral(" is cut")));
        }
    }

    // The same check finds the fault at the layout's own size, so it can fail.
    void atNinePointsNotoClipsACaption() {
        if (ipa_) QSKIP("the fonts of this run are IPA P Gothic");
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        QFont nine = f.s.centralWidget()->font();
        nine.setPointSizeF(9);
        f.s.centralWidget()->setFont(nine);
        QStringList cut;
        for (QWidget* control : captioned(f.s)) {
            if (inkReachesAnEdge(*control)) cut << control->objectName();
        }
        QVERIFY2(cut.contains(QStringLiteral("Command2")), qPrintable(cut.join(u' ')));
    }

    // The title window's sender line is one line high: with IPA it keeps its 9 points, with
    // Noto's taller lines it shrinks until a line fits, so the names are not cut at the bottom.
    void titleSenderLineFitsItsBox() {
        FakePlatform fakes;
        ProgramState state;
        Title title(state, fakes.screen);
        QLabel& line = *title.ui.Info2;
        line.setText(QStringLiteral("さくら から けんじ へ"));
        QVERIFY(line.fontMetrics().height() <= line.contentsRect().height());
        if (ipa_) {
            QCOMPARE(line.font().pointSizeF(), 9.0);
        } else {
            QVERIFY2(line.font().pointSizeF() < 9,
                     qPrintable(QString::number(line.font().pointSizeF())));
        }
        QVERIFY(!inkReachesAnEdge(line));
    }

private:
    bool ipa_ = false;
};

QTEST_MAIN(SetteiFontsTest)
#include "test_settei_fonts.moc"
