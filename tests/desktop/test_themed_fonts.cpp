// The windows under a desktop whose platform theme gives every kind of control a big font
// (a 16 point font set in qt6ct, say): the windows keep the font their fixed layout was made
// for, and every caption fits its control.
#include "app/desktop_setup.h"
#include "app/program.h"
#include "core/message.h"
#include "core/schedule.h"
#include "core/schedule_text.h"
#include "mainwindow/main_window.h"
#include "settings/settei.h"
#include "support/fake_platform.h"
#include "title/title_window.h"
#include "window/caption_fit.h"
#include "window/window_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

using namespace tw;
using namespace tw::test;

namespace {

constexpr int kThemePoints = 16;

// The kinds of control a platform theme sets fonts for, as Qt hands them on.
const QList<const char*> kThemedClasses{"QLabel",   "QPushButton",       "QRadioButton",
                                        "QMenuBar", "QAbstractItemView", "QListView",
                                        "QLineEdit"};

enum class BigFont { ThemeAsItIs, ApplicationFont, ThemeClassFonts };

QList<QWidget*> captioned(QWidget& window) {
    QList<QWidget*> controls;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        if ((label && !label->text().isEmpty()) || (button && !button->text().isEmpty())) {
            controls << widget;
        }
    }
    return controls;
}

bool usingQt6ct() {
    return qEnvironmentVariable("QT_QPA_PLATFORMTHEME") == QStringLiteral("qt6ct");
}

}  // namespace

Q_DECLARE_METATYPE(BigFont)

class ThemedFontsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        setUpJapaneseDesktop(*qApp);
        if (usingQt6ct()) {
            // qt6ct sets its font once the application runs, over the program's own.
            QTRY_COMPARE(QApplication::font().pointSize(), kThemePoints);
        }
    }

    void cleanup() {
        for (const char* kind : kThemedClasses) QApplication::setFont(gothicFont(9, false), kind);
        setUpJapaneseDesktop(*qApp);
    }

    void windowsKeepTheirFontsAndCaptionsFit_data() {
        QTest::addColumn<BigFont>("big");
        QTest::newRow("qt6ct") << BigFont::ThemeAsItIs;
        QTest::newRow("application font") << BigFont::ApplicationFont;
        QTest::newRow("a theme's fonts for each control") << BigFont::ThemeClassFonts;
    }

    void windowsKeepTheirFontsAndCaptionsFit() {
        QFETCH(BigFont, big);
        if (big == BigFont::ThemeAsItIs && !usingQt6ct()) QSKIP("run without qt6ct");
        const QFont themeFont(QStringLiteral("Noto Sans CJK JP"), kThemePoints);
        // Before the windows are built, and again once they stand, as qt6ct applies its font
        // when the application runs, after the program has set its own.
        auto applyBigFont = [&] {
            switch (big) {
                case BigFont::ThemeAsItIs:
                    break;  // qt6ct's own
                case BigFont::ApplicationFont:
                    QApplication::setFont(themeFont);
                    break;
                case BigFont::ThemeClassFonts:
                    for (const char* kind : kThemedClasses) QApplication::setFont(themeFont, kind);
                    break;
            }
        };
        applyBigFont();

        FakePlatform fakes;
        Program program{fakes.platform};
        Main& main = program.main();
        // The longest texts the clock line and the play time take.
        main.setClockLine(clockTimeCaption(23, 59, 59) + u' ');
        main.setPlayTime(QStringLiteral("メッセージ再生時刻"), clockTimeCaption(23, 59, 59));
        Settei& settei = program.settei();
        Title& title = program.title();
        applyBigFont();
        QCOMPARE(
            QApplication::font(big == BigFont::ThemeClassFonts ? "QLabel" : nullptr).pointSize(),
            kThemePoints);

        const QString gothic = gothicFont(9, false).family();
        for (QWidget* window : QList<QWidget*>{&main, &settei, &title}) {
            for (QWidget* control : captioned(*window)) {
                const QString name = window->objectName() + u'.' + control->objectName();
                QVERIFY2(captionOverflow(*control) <= 0,
                         qPrintable(name + QStringLiteral(" is cut")));
                QVERIFY2(control->font().family() == gothic,
                         qPrintable(name + QStringLiteral(" has ") + control->font().family()));
                QVERIFY2(control->font().pointSizeF() <= 9.75,
                         qPrintable(name + QStringLiteral(" has ") +
                                    QString::number(control->font().pointSizeF()) +
                                    QStringLiteral(" points")));
            }
        }
        // Main's menu bar keeps all three menus on one line within the window.
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMenuBar* bar = main.menuBar();
        const QList<QAction*> menus = bar->actions();
        const QRect first = bar->actionGeometry(menus.front());
        for (QAction* menu : menus) {
            const QRect place = bar->actionGeometry(menu);
            QVERIFY2(place.right() < bar->width() && place.top() == first.top(),
                     qPrintable(menu->text() + QStringLiteral(" falls off the menu bar")));
        }
    }
};

int main(int argc, char** argv) {
    // qt6ct reads its configuration as the application starts; a 16 point font for everything.
    if (usingQt6ct()) {
        const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/qt6ct");
        QDir().mkpath(folder);
        QFile conf(folder + QStringLiteral("/qt6ct.conf"));
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
        conf.write(
            "[Fonts]\n"
            "general=\"Noto Sans CJK JP,16,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"\n"
            "fixed=\"DejaVu Sans Mono,16,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"\n");
        conf.close();
    }
    QApplication app(argc, argv);
    ThemedFontsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_themed_fonts.moc"
