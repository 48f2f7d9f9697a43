/*
 * Checks the main window's fixed looks and its behaviour: caption, sizes, labels, menus, the about
 * box, closing, the clock display and the stop request. Nearly every test builds a Fixture, a
 * whole Program over a fake platform, then drives the window through its widgets and signals or by
 * calling a handler directly. Results are read from the widgets, from what the fakes recorded, or
 * from ProgramState. Two flags there matter most: with Playing set, a guarded handler raises
 * StopReq. The tests set Playing by hand, so no sound has to run.
 */
#include "app/program.h"
#include "core/message.h"
#include "core/schedule.h"
#include "mainwindow/about_box.h"
#include "mainwindow/main_window.h"
#include "settings/settei.h"
#include "support/fake_platform.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

using namespace tw;
using namespace tw::test;

class MainWindowTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are built in the order they are declared: the program needs the fake platform,
        // and the references below need the program. Keep this order.
        FakePlatform fakes;
        Program program{fakes.platform};
        ProgramState& state = program.state();
        Message& message = program.message();
        Schedule& schedule = program.schedule();
        Main& main = program.main();
        // Turns pixels back into twips, the unit of the expected sizes. At 96 dots per inch a
        // pixel is 15 twips, so 4695 twips are 313 pixels.
        int twips(int pixels) const { return fakes.screen.pixelsToTwips(pixels); }
    };

private slots:
    // Uses bare objects instead of a Fixture, so the values come from the types themselves and not
    // from anything the program does at start.
    void freshStateHasEveryStartValue() {
        const ProgramState s;
        QVERIFY(!s.Playing && !s.StopReq);
        const Schedule schedule;
        QCOMPARE(schedule.fields(), Schedule::Fields{});
        QCOMPARE(schedule.option(), ScheduleOption::ClockTime);
        QVERIFY(!schedule.Armed() && !schedule.KDeadline().has_value());
        QCOMPARE(schedule.ZH() + schedule.ZM() + schedule.ZS(), 0);
        QCOMPARE(schedule.KH() + schedule.KM() + schedule.KS(), 0);
        const Message message;
        QVERIFY(message.entries().isEmpty());
        QVERIFY(message.title().isEmpty() && message.recipient().isEmpty() &&
                message.sender().isEmpty());
        PListRec record;
        // An empty message is refused with false, and the record must be blank after the refusal.
        QVERIFY(!message.toRecord(record));
        for (const QString& f : record.Files) QVERIFY(f.isEmpty());
        QVERIFY(record.TitleText.isEmpty() && record.ForName.isEmpty() &&
                record.FromName.isEmpty());
    }

    void captionSizeAndFlags() {
        Fixture f;
        QCOMPARE(f.main.windowTitle(), QStringLiteral("Tellwick [メイン]"));
        // The size is measured on the central widget, so the menu bar and the window frame do not
        // count towards it.
        QWidget* client = f.main.centralWidget();
        QCOMPARE(f.twips(client->width()), 4695);
        QCOMPARE(f.twips(client->height()), 2055);
        const Qt::WindowFlags flags = f.main.windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(f.main.minimumSize(), f.main.maximumSize());
        QCOMPARE(f.main.pos(),
                 QPoint(f.fakes.screen.twipsToPixels(1140), f.fakes.screen.twipsToPixels(1800)));
    }

    // Places are in twips, as x, y, width and height. PlayT and NowT start without text.
    void labelsTextAndPlace_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("Label1") << "Label1" << QStringLiteral("メッセージ再生時刻")
                                << QRect(120, 120, 1815, 255);
        QTest::newRow("PlayT") << "PlayT" << QString() << QRect(2040, 120, 1575, 255);
        QTest::newRow("Label4") << "Label4" << QStringLiteral("ただいまの時刻")
                                << QRect(120, 480, 1815, 255);
        QTest::newRow("NowT") << "NowT" << QString() << QRect(2040, 480, 1575, 255);
        QTest::newRow("Label3") << "Label3" << QStringLiteral("状態：")
                                << QRect(120, 1080, 615, 255);
        QTest::newRow("Info") << "Info" << QStringLiteral("設定されていません。")
                              << QRect(840, 1080, 3735, 855);
    }

    void labelsTextAndPlace() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, twips);
        Fixture f;
        auto* label = f.main.findChild<QLabel*>(name);
        // findChild gives null when no label has this object name; QVERIFY then leaves the test
        // before the pointer is used.
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        const QRect g = label->geometry();
        QCOMPARE(QRect(f.twips(g.x()), f.twips(g.y()), f.twips(g.width()), f.twips(g.height())),
                 twips);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    void statusBoxLooksAsSet() {
        Fixture f;
        QLabel* info = f.main.ui.Info;
        QCOMPARE(info->frameShape(), QFrame::Box);
        QCOMPARE(info->frameShadow(), QFrame::Plain);
        QVERIFY(info->font().bold());
        QCOMPARE(info->font().pointSizeF(), 9.0);
        // QFont gives back the family asked for, not the one found, so this holds on a machine
        // without the font.
        QCOMPARE(info->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QVERIFY(info->wordWrap());
        // Compared with other roles of the same palette instead of fixed colours, so the check
        // holds under any colour theme.
        QCOMPARE(info->palette().color(QPalette::Window), info->palette().color(QPalette::Base));
        QCOMPARE(info->palette().color(QPalette::WindowText),
                 info->palette().color(QPalette::Text));
        // A plain label for contrast: the bold belongs to the status box and does not come from
        // the window's font.
        QVERIFY(!f.main.ui.Label1->font().bold());
    }

    void menusCaptionsAndShortcuts() {
        Fixture f;
        QCOMPARE(f.main.ui.m1->title(), QStringLiteral("ファイル(&F)"));
        QCOMPARE(f.main.ui.m2->title(), QStringLiteral("設定(&S)"));
        QCOMPARE(f.main.ui.m3->text(), QStringLiteral("バージョン情報...(&V)"));
        // The version item is a plain action on the bar, so a click runs it at once instead of
        // opening a menu.
        QVERIFY(f.main.ui.m3->menu() == nullptr);
        QCOMPARE(f.main.ui.m1m[0]->text(), QStringLiteral("再生リストを開く...(&O)"));
        QCOMPARE(f.main.ui.m1m[0]->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(f.main.ui.m1m[1]->text(), QStringLiteral("再生リストを保存...(&S)"));
        QCOMPARE(f.main.ui.m1m[1]->shortcut(), QKeySequence(Qt::Key_F3));
        QVERIFY(f.main.ui.m1m[2]->isSeparator());
        QCOMPARE(f.main.ui.m1m[3]->text(), QStringLiteral("終了(&X)"));
        QVERIFY(f.main.ui.m1m[3]->shortcut().isEmpty());
        QCOMPARE(f.main.ui.m2m[0]->text(), QStringLiteral("再生設定...(&P)"));
        QCOMPARE(f.main.ui.m2m[0]->shortcut(), QKeySequence(Qt::Key_F4));
        QCOMPARE(f.main.ui.m2m[1]->text(), QStringLiteral("テスト再生(&T)"));
        QCOMPARE(f.main.ui.m2m[1]->shortcut(), QKeySequence(Qt::Key_F5));
        // The bar holds File, Settings and the version item, in this order.
        const QList<QAction*> bar = f.main.menuBar()->actions();
        QCOMPARE(bar.size(), 3);
        QCOMPARE(bar[0]->menu(), f.main.ui.m1);
        QCOMPARE(bar[1]->menu(), f.main.ui.m2);
        QCOMPARE(bar[2], f.main.ui.m3);
    }

    void aboutBoxTextAndStyle() {
        Fixture f;
        f.main.ui.m3->trigger();
        QCOMPARE(f.fakes.dialogs.messages.size(), 1);
        const ShownMessage& shown = f.fakes.dialogs.messages.front();
        QCOMPARE(shown.style, MsgStyle::Ok);
        const QStringList lines = shown.text.split(QLatin1Char('\n'));
        // Leaves the test if the text is too short, so that the lines up to index 5 can be read.
        QVERIFY(lines.size() >= 6);
        QCOMPARE(lines[0], QStringLiteral("バージョン情報"));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QStringLiteral("「Tellwick」 Ver1.0"));
        QCOMPARE(lines[3], QString(30, QLatin1Char('-')));
        QCOMPARE(lines[4], QString());
        QVERIFY(!lines[5].isEmpty());
        QVERIFY(!shown.text.endsWith(QLatin1Char('\n')));
    }

    void aboutBoxRaisesStopRequestFirstDuringPlay() {
        Fixture f;
        f.state.Playing = true;
        bool requestedBeforeBox = false;
        // Notes the flag while the box is still open. A check after the call alone would also pass
        // if the request came only once the box was closed.
        f.fakes.dialogs.whileMessageShown = [&](const QString&) {
            requestedBeforeBox = f.state.StopReq;
        };
        f.main.m3_Click();
        QVERIFY(requestedBeforeBox);
    }

    void closingSendsCloseAndEndsAtOnce() {
        Fixture f;
        f.main.show();
        // Drops whatever was logged before, so the comparison below sees only what closing sends:
        // exactly one Close.
        f.fakes.sound.log.clear();
        f.main.close();
        QCOMPARE(f.fakes.sound.log, QStringList{QStringLiteral("Close")});
        // The fake counts the request to end, which lets the test go on and check it.
        QCOMPARE(f.fakes.end.ended, 1);
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
    }

    void guardOnResizeAndMenusOnlyWhilePlaying() {
        Fixture f;
        f.main.show();
        // The first show brings resize events of its own. Waiting here lets them come while
        // Playing is still false.
        QVERIFY(QTest::qWaitForWindowExposed(&f.main));
        // Not playing: nothing is requested.
        emit f.main.ui.m1->aboutToShow();
        emit f.main.ui.m2->aboutToShow();
        f.main.showMinimized();
        f.main.showNormal();
        QVERIFY(!f.state.StopReq);

        for (const auto& trigger : std::initializer_list<std::function<void()>>{
                 [&] { emit f.main.ui.m1->aboutToShow(); },
                 [&] { emit f.main.ui.m2->aboutToShow(); },
                 [&] { f.main.setWindowState(Qt::WindowMinimized); },
             }) {
            // Both flags are set afresh for each trigger, so a request left by one cannot pass for
            // the next. Minimizing comes last because it changes the window's state.
            f.state.Playing = true;
            f.state.StopReq = false;
            trigger();
            QVERIFY(f.state.StopReq);
        }
    }

    void unguardedHandlersNeverRequestAStop() {
        Fixture f;
        f.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.main));
        // Set only after the window is exposed, since a resize during play would raise the request
        // by itself.
        f.state.Playing = true;
        f.program.tick().Timer1_Timer();
        f.main.repaint();
        f.main.m1m_Click(1);  // a save whose dialog is cancelled
        f.main.m1m_Click(2);  // the separator does nothing
        // Has to be checked before the settings window opens, because its first resize may raise
        // the request.
        QVERIFY(!f.state.StopReq);
        f.main.m2m_Click(0);  // F4 itself is unguarded; Settei's first resize is not
        // Opening the settings hides the main window, so only one of the two is on screen.
        QVERIFY(f.main.isHidden());
        QVERIFY(f.program.settei().isVisible());
    }

    void paintMovesToTheCorner() {
        Fixture f;
        f.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.main));
        // Moved away first, so that the corner can only be the work of the paint. repaint() paints
        // before it returns, so the position can be read at once.
        f.main.move(200, 150);
        f.main.repaint();
        QCOMPARE(f.main.pos(), QPoint(0, 0));
    }

    void timerTicksEvery200ms() {
        Fixture f;
        QCOMPARE(f.program.tick().timer().interval(), 200);
        QCOMPARE(f.program.tick().timer().objectName(), QStringLiteral("Timer1"));
        // Calls the handler directly instead of waiting 200 ms. The fake clock stands at 12:00:00,
        // shown without padding and with a space at the end.
        f.program.tick().Timer1_Timer();
        QCOMPARE(f.main.ui.NowT->text(), QStringLiteral("12 時0 分0 秒 "));
    }
};

// Real widgets need a QApplication, which this macro creates.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
