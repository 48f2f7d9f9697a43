// The windows under a real window manager (openbox on Xvfb), which frames, minimises and
// restores them as a desktop does; the offscreen platform does none of that.
#include "app/program.h"
#include "core/message.h"
#include "core/schedule.h"
#include "mainwindow/main_window.h"
#include "settings/settei.h"
#include "support/fake_platform.h"
#include "support/window_manager_client.h"
#include "title/title_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace tw;
using namespace tw::test;

namespace {

enum class LeaveSettei { ExitMenu, CloseBox };

bool onScreen(WindowManagerClient& wm, const QWidget& window) {
    return window.isVisible() && window.windowHandle() != nullptr &&
           window.windowHandle()->isExposed() && !wm.iconified(window);
}

// Counts the paint events of one widget.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

Q_DECLARE_METATYPE(LeaveSettei)

class WindowsUnderWindowManagerTest : public QObject {
    Q_OBJECT

    struct Fixture {
        FakePlatform fakes;
        Program program{fakes.platform};
        Message& message = program.message();
        Main& main = program.main();
        WindowManagerClient wm;

        Fixture() {
            // The title window is centred on the real screen.
            fakes.screen.screenSize = QGuiApplication::primaryScreen()->size();
        }
    };

private slots:
    void initTestCase() {
        WindowManagerClient wm;
        QVERIFY2(wm.connected(), "no X display");
        QCOMPARE(wm.managerName(), QStringLiteral("Openbox"));
    }

    // Once 確定 has minimised Main and the user has restored it, going to Settei and back
    // must leave Main on the screen: without a task bar nothing else would bring it back.
    void mainComesBackShownFromSettei_data() {
        QTest::addColumn<LeaveSettei>("leave");
        QTest::newRow("終了") << LeaveSettei::ExitMenu;
        QTest::newRow("close box") << LeaveSettei::CloseBox;
    }

    void mainComesBackShownFromSettei() {
        QFETCH(LeaveSettei, leave);
        Fixture f;
        f.main.show();
        QTRY_VERIFY(onScreen(f.wm, f.main));
        Settei& settei = f.program.settei();

        for (int round = 1; round <= 2; ++round) {
            f.main.m2m_Click(0);
            QTRY_VERIFY(onScreen(f.wm, settei));
            f.fakes.dialogs.answers.push_back(MsgAnswer::Yes);
            settei.ui.Command3->click();
            QTRY_VERIFY(f.wm.iconified(f.main));
            QVERIFY(!settei.isVisible());

            // The task bar's button.
            f.wm.activate(f.main);
            QTRY_VERIFY2(onScreen(f.wm, f.main), qPrintable(QStringLiteral("round %1").arg(round)));

            QTest::keyClick(&f.main, Qt::Key_F4);
            QTRY_VERIFY(onScreen(f.wm, settei));
            QVERIFY(!f.main.isVisible());
            if (leave == LeaveSettei::ExitMenu) {
                settei.ui.m1->trigger();
            } else {
                f.wm.close(settei);
            }
            QTRY_VERIFY2(onScreen(f.wm, f.main), qPrintable(QStringLiteral("round %1").arg(round)));
            QTRY_VERIFY(!settei.isVisible());
        }
    }

    // A window the manager has iconified paints none of the texts it takes meanwhile, and
    // shows the latest one once restored.
    void iconifiedMainPaintsNothingUntilRestored() {
        Fixture f;
        f.main.show();
        QTRY_VERIFY(onScreen(f.wm, f.main));
        f.main.showMainMinimised();
        QTRY_VERIFY(f.wm.iconified(f.main));
        QTRY_VERIFY(!f.main.updatesEnabled());
        PaintCounter counter(*f.main.ui.Info);
        for (int i = 1; i <= 5; ++i) {
            f.main.setStatus(QStringLiteral("再生中...\n今の番号：%1/5").arg(i));
            for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
        }
        QCOMPARE(counter.paints, 0);

        f.wm.activate(f.main);
        QTRY_VERIFY(onScreen(f.wm, f.main));
        const auto latestShown = [&] {
            const QImage drawn =
                f.main.ui.Info->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return f.wm.pixels(*f.main.ui.Info) == drawn;
        };
        QTRY_VERIFY2(latestShown(), "the latest status is not drawn once restored");
        QCOMPARE(f.main.ui.Info->text(), QStringLiteral("再生中...\n今の番号：5/5"));
    }

    // Title's outer frame, as the manager drew it, is centred on the screen at every run,
    // the first one included (its frame is not known before it is first shown).
    void titleCentredByItsOuterFrame() {
        Fixture f;
        f.main.show();
        QTRY_VERIFY(onScreen(f.wm, f.main));
        f.message.appendEntry(QStringLiteral("/msg/a.wav"));
        f.fakes.sound.lengths[QStringLiteral("/msg/a.wav")] = 1000;
        const QSize screen = QGuiApplication::primaryScreen()->size();

        QList<QPoint> offsets;
        bool measured = false;
        f.fakes.pump.onPump = [&](int) {
            if (measured) return;
            measured = true;
            Title* title = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* t = qobject_cast<Title*>(w)) title = t;
            }
            QVERIFY(title);
            QTRY_VERIFY(onScreen(f.wm, *title));
            auto offset = [&] {
                const QRect outer = f.wm.outerFrame(*title);
                return QPoint(outer.left() - (screen.width() / 2 - outer.width() / 2),
                              outer.top() - (screen.height() / 2 - outer.height() / 2));
            };
            // The manager frames the window first; give a later move the time to arrive.
            const bool centred =
                QTest::qWaitFor([&] { return offset().manhattanLength() <= 3; }, 3000);
            Q_UNUSED(centred);
            QTest::qWait(200);
            offsets << offset();
        };
        for (int run = 1; run <= 2; ++run) {
            measured = false;
            f.program.playback().scheduled();
            QCOMPARE(offsets.size(), run);
            const QPoint off = offsets.back();
            QVERIFY2(std::abs(off.x()) <= 3 && std::abs(off.y()) <= 3,
                     qPrintable(QStringLiteral("run %1: the frame is %2 px right and %3 px low "
                                               "of the centre")
                                    .arg(run)
                                    .arg(off.x())
                                    .arg(off.y())));
        }
    }
};

QTEST_MAIN(WindowsUnderWindowManagerTest)
#include "test_windows_under_wm.moc"
