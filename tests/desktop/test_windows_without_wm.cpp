// The windows on a display without a window manager (Xvfb alone), as under a tiling manager
// that ignores a request to minimise: what the X server holds of them, read from outside.
#include "app/program.h"
#include "desktop/application_icon.h"
#include "mainwindow/main_window.h"
#include "settings/settei.h"
#include "support/fake_platform.h"
#include "support/window_manager_client.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace tw;
using namespace tw::test;

namespace {

// The status box as the X server shows it is the status box as the window draws it.
bool statusShown(WindowManagerClient& wm, Main& main) {
    const QImage drawn = main.ui.Info->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return !drawn.isNull() && wm.pixels(*main.ui.Info) == drawn;
}

}  // namespace

class WindowsWithoutWindowManagerTest : public QObject {
    Q_OBJECT

    struct Fixture {
        FakePlatform fakes;
        Program program{fakes.platform};
        Main& main = program.main();
        WindowManagerClient wm;
    };

private slots:
    void initTestCase() {
        WindowManagerClient wm;
        QVERIFY2(wm.connected(), "no X display");
        QVERIFY2(wm.managerName().isEmpty(), "a window manager runs");
    }

    // Every window offers window managers its icon at the sizes they draw, and no larger: each
    // size is decoded at start and sent to the X server for each window.
    void windowsOfferTheIconSizesManagersDraw() {
        QApplication::setWindowIcon(applicationIcon());
        Fixture f;
        f.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.main));
        const QList<QSize> drawn{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
        QTRY_COMPARE(f.wm.offeredIcons(f.main).sizes, drawn);
        QVERIFY2(f.wm.offeredIcons(f.main).bytes <= 40 * 1024,
                 qPrintable(QStringLiteral("%1 bytes").arg(f.wm.offeredIcons(f.main).bytes)));
    }

    // 確定 and Yes minimise Main, which nothing carries out here: Main stays on the screen,
    // and has to show its texts for the whole wait, not a black rectangle. Only a window the
    // display reports hidden pauses its painting, and shows the latest text when seen again.
    void minimisedMainThatStaysOnScreenShowsItsTexts() {
        Fixture f;
        f.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.main));
        f.main.m2m_Click(0);
        Settei& settei = f.program.settei();
        QVERIFY(QTest::qWaitForWindowExposed(&settei));
        f.fakes.dialogs.answers.push_back(MsgAnswer::Yes);
        settei.ui.Command3->click();
        QTRY_VERIFY(f.main.isVisible() && f.main.isMinimized());
        QTRY_VERIFY2(statusShown(f.wm, f.main), "Main's status box is not drawn on the screen");

        f.main.setStatus(QStringLiteral("再生中...\n今の番号：1/3"));
        QTRY_VERIFY2(statusShown(f.wm, f.main), "a new status is not drawn on the screen");

        // A manager that keeps minimised windows mapped says they are hidden.
        f.wm.markHiddenButMapped(f.main, true);
        QTRY_VERIFY(!f.main.updatesEnabled());
        f.main.setStatus(QStringLiteral("再生中...\n今の番号：2/3"));
        f.wm.markHiddenButMapped(f.main, false);
        QTRY_VERIFY2(statusShown(f.wm, f.main), "the latest status is not drawn once seen");
        QCOMPARE(f.main.ui.Info->text(), QStringLiteral("再生中...\n今の番号：2/3"));
    }
};

QTEST_MAIN(WindowsWithoutWindowManagerTest)
#include "test_windows_without_wm.moc"
