/*
 * Exercises the settings window through its own widgets and checks layout, focus order, accessible
 * names, and the effect of its handlers on the main window and the shared play state. Tests that
 * need the window build a fixture in the test body, so every data row starts with a new window and
 * new fakes. In the guard tests, perform() turns a row's action name into the matching click, key
 * press or call, and state.StopReq then tells whether the handler raised a request. Playing is set
 * by hand, so no real play pass has to run.
 */
#include "settei_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

using namespace tw;
using namespace tw::test;

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill its
// table. perform() stays outside the slots section because it is a helper that takes arguments.
class SetteiWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The rectangles are x, y, width and height in twips, relative to the central widget. At 96
    // dpi one pixel is 15 twips, so a width of 1095 is 73 pixels; the values are multiples of 15,
    // which lets them survive the trip through whole pixels.
    void controlsTextAndPlace_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("twips");
        // The name serves twice: as the row's tag in the test output and as the object name that
        // findChild looks up.
        auto row = [](const char* name, const char* kind, const QString& text, QRect twips) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << text
                                << twips;
        };
        row("Label1", "QLabel", QStringLiteral("再生リスト："), {120, 240, 1095, 255});
        row("Tuika", "QPushButton", QStringLiteral("追加..."), {1320, 240, 1095, 375});
        row("Sakuzyo", "QPushButton", QStringLiteral("削除..."), {2400, 240, 1095, 375});
        row("Command2", "QPushButton", QStringLiteral("サウンドレコーダーを開く"),
            {3600, 240, 2175, 375});
        row("SList", "QListWidget", QString(), {120, 600, 5535, 1320});
        // This button has no caption, so what it does must come from its accessible name, which is
        // checked further down.
        row("Command16", "QPushButton", QString(), {5640, 600, 135, 1335});
        row("Label2", "QLabel", QStringLiteral("メッセージの題名   （５０字以内）："),
            {120, 2040, 1575, 495});
        row("MsgTitle", "QLineEdit", QString(), {1800, 2160, 3975, 270});
        row("Label3", "QLabel",
            QStringLiteral("左：相手の名前  右：あなたの名前  （２つとも１３字以内）"),
            {120, 2520, 4575, 255});
        row("NFor", "QLineEdit", QString(), {240, 2880, 2655, 270});
        row("NFrom", "QLineEdit", QString(), {3000, 2880, 2655, 270});
        row("StZ", "QRadioButton", QStringLiteral("再生時刻による設定"), {120, 3360, 2295, 255});
        row("Command1", "QPushButton", QStringLiteral("現在の時刻に設定"), {2880, 3360, 1935, 255});
        row("Command3", "QPushButton", QStringLiteral("確定"), {5040, 3360, 735, 2655});
        row("ZSH", "tw::NumericField", QStringLiteral("0"), {960, 3840, 375, 270});
        row("Label4", "QLabel", QStringLiteral("時"), {1440, 3840, 255, 255});
        row("ZSM", "tw::NumericField", QStringLiteral("0"), {2040, 3840, 375, 270});
        row("Label5", "QLabel", QStringLiteral("分"), {2520, 3840, 255, 255});
        row("ZSS", "tw::NumericField", QStringLiteral("0"), {3120, 3840, 375, 270});
        row("Label6", "QLabel", QStringLiteral("秒"), {3600, 3840, 255, 255});
        row("Label13", "QLabel", QStringLiteral("に、再生"), {4080, 3840, 735, 255});
        row("Command4", "QPushButton", QStringLiteral("▲"), {720, 4200, 375, 255});
        row("Command5", "QPushButton", QStringLiteral("▼"), {1200, 4200, 375, 255});
        row("Command6", "QPushButton", QStringLiteral("▲"), {1800, 4200, 375, 255});
        row("Command7", "QPushButton", QStringLiteral("▼"), {2280, 4200, 375, 255});
        row("Command8", "QPushButton", QStringLiteral("▲"), {2880, 4200, 375, 255});
        row("Command9", "QPushButton", QStringLiteral("▼"), {3360, 4200, 375, 255});
        row("StK", "QRadioButton", QStringLiteral("今からの経過時間による設定"),
            {120, 4800, 2895, 255});
        // The line break belongs to the expected starting text of this one field. The comparison
        // is exact, so trimming it in the window would fail this row.
        row("KSH", "tw::NumericField", QStringLiteral("0\r\n"), {960, 5280, 375, 270});
        row("Label8", "QLabel", QStringLiteral("時間"), {1440, 5280, 495, 255});
        row("KSM", "tw::NumericField", QStringLiteral("0"), {2040, 5280, 375, 270});
        row("Label9", "QLabel", QStringLiteral("分"), {2520, 5280, 255, 255});
        row("KSS", "tw::NumericField", QStringLiteral("0"), {3120, 5280, 375, 270});
        row("Label10", "QLabel", QStringLiteral("秒"), {3600, 5280, 255, 255});
        row("Label12", "QLabel", QStringLiteral("後、再生"), {4080, 5280, 855, 255});
        row("Command10", "QPushButton", QStringLiteral("▲"), {720, 5640, 375, 255});
        row("Command11", "QPushButton", QStringLiteral("▼"), {1200, 5640, 375, 255});
        row("Command12", "QPushButton", QStringLiteral("▲"), {1800, 5640, 375, 255});
        row("Command13", "QPushButton", QStringLiteral("▼"), {2280, 5640, 375, 255});
        row("Command14", "QPushButton", QStringLiteral("▲"), {2880, 5640, 375, 255});
        row("Command15", "QPushButton", QStringLiteral("▼"), {3360, 5640, 375, 255});
    }

    void controlsTextAndPlace() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QRect, twips);
        SetteiFixture f;
        auto* control = f.s.findChild<QWidget*>(name);
        // QVERIFY leaves the test function on failure, so the lines below may use the pointer
        // without another check.
        QVERIFY(control);
        // inherits() compares class names with their namespace and also accepts subclasses. On
        // failure the message gives the class actually found.
        QVERIFY2(control->inherits(qPrintable(kind)), control->metaObject()->className());
        QCOMPARE(control->parentWidget(), f.s.centralWidget());
        // A list widget has no text property, and reading one would give an empty string that
        // matches the row whatever the list held. The entry count is checked instead.
        if (kind == QLatin1String("QListWidget")) {
            QCOMPARE(f.s.ui.SList->count(), 0);
        } else {
            QCOMPARE(control->property("text").toString(), text);
        }
        const Screen& screen = f.fakes.screen;
        const QRect g = control->geometry();
        // The pixels are converted back to twips rather than the table to pixels, so a failure
        // prints numbers that can be looked up in the table.
        QCOMPARE(QRect(screen.pixelsToTwips(g.x()), screen.pixelsToTwips(g.y()),
                       screen.pixelsToTwips(g.width()), screen.pixelsToTwips(g.height())),
                 twips);
        if (kind == QLatin1String("QLabel")) {
            QCOMPARE(control->focusPolicy(), Qt::NoFocus);
        }
        if (kind == QLatin1String("tw::NumericField")) {
            // Only the program changes a time field: it takes neither input nor the focus.
            QVERIFY(!control->isEnabled());
            QCOMPARE(control->focusPolicy(), Qt::NoFocus);
        }
        // The cast is null for the other kinds, so only push buttons are checked. None may be a
        // default button, which Enter could press while the user types in a field.
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
    }

    void windowCaptionSizeFlagsAndStart() {
        SetteiFixture f;
        QVERIFY(!f.s.isVisible());  // created hidden
        QCOMPARE(f.s.windowTitle(), QStringLiteral("Tellwick [再生設定]"));
        // The size is that of the central widget, so the menu bar and the window frame do not
        // count. At 96 dpi it comes to 393 by 409 pixels.
        QCOMPARE(f.fakes.screen.pixelsToTwips(f.s.centralWidget()->width()), 5895);
        QCOMPARE(f.fakes.screen.pixelsToTwips(f.s.centralWidget()->height()), 6135);
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(f.s.minimumSize(), f.s.maximumSize());
        const Qt::WindowFlags flags = f.s.windowFlags();
        // CustomizeWindowHint switches off the default title bar hints, so just the ones named
        // explicitly apply. Without it the platform could add the buttons that the next checks
        // rule out.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowSystemMenuHint));
        // At 96 dpi this is the point 76, 120 in pixels.
        QCOMPARE(f.s.pos(),
                 QPoint(f.fakes.screen.twipsToPixels(1140), f.fakes.screen.twipsToPixels(1800)));
        const QList<QAction*> bar = f.s.menuBar()->actions();
        // The bar holds a single action without a submenu, so choosing it triggers the command
        // directly instead of opening a list.
        QCOMPARE(bar.size(), 1);
        QCOMPARE(bar[0], f.s.ui.m1);
        QCOMPARE(f.s.ui.m1->objectName(), QStringLiteral("m1"));
        QCOMPARE(f.s.ui.m1->text(), QStringLiteral("終了(&X)"));
        QVERIFY(f.s.ui.m1->menu() == nullptr);
        QCOMPARE(f.s.ui.SList->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(!f.s.ui.SList->isSortingEnabled());
        QVERIFY(f.s.ui.StZ->isChecked());
        QVERIFY(!f.s.ui.StK->isChecked());
        QVERIFY(f.s.ui.Label2->wordWrap());
        QVERIFY(f.s.ui.MsgTitle->text().isEmpty() && f.s.ui.NFor->text().isEmpty() &&
                f.s.ui.NFrom->text().isEmpty());
        // Nothing was shown or played while the window was made.
        QVERIFY(f.fakes.dialogs.fileDialogs.isEmpty());
        QVERIFY(f.fakes.sound.log.isEmpty());
    }

    // Checks both directions of the choice, since the window starts with StZ checked and a single
    // click would not show that StZ can be chosen again. No message may appear and PlayT in the
    // main window must stay empty.
    void optionButtonsChooseOneAndDoNothingElse() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        f.click(f.s.ui.StK);
        QVERIFY(f.s.ui.StK->isChecked() && !f.s.ui.StZ->isChecked());
        f.click(f.s.ui.StZ);
        QVERIFY(f.s.ui.StZ->isChecked() && !f.s.ui.StK->isChecked());
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
        QCOMPARE(f.main.ui.PlayT->text(), QString());
    }

    // Compares the order in which Tab visits the controls with a fixed list. The time fields are
    // absent because they take no focus.
    void tabOrderFollowsTheWindowTable() {
        SetteiFixture f;
        const QList<QWidget*> expected{
            f.s.ui.SList,     f.s.ui.MsgTitle,  f.s.ui.Tuika,     f.s.ui.Sakuzyo,
            f.s.ui.Command4,  f.s.ui.Command5,  f.s.ui.Command6,  f.s.ui.Command7,
            f.s.ui.Command8,  f.s.ui.Command9,  f.s.ui.Command10, f.s.ui.Command11,
            f.s.ui.Command12, f.s.ui.Command13, f.s.ui.Command14, f.s.ui.Command15,
            f.s.ui.Command1,  f.s.ui.StZ,       f.s.ui.StK,       f.s.ui.Command2,
            f.s.ui.Command3,  f.s.ui.NFor,      f.s.ui.NFrom,     f.s.ui.Command16};
        QList<QWidget*> chain;
        QWidget* w = f.s.ui.SList;
        // The focus chain is a ring, so the walk ends when it is back at SList. The test comes
        // after the step because the start and the end are the same widget; tested first, the loop
        // would never begin.
        do {
            // The ring also holds widgets that are not in the list, such as labels. They are
            // passed over, so only the relative order of the listed controls counts.
            if (expected.contains(w)) chain << w;
            w = w->nextInFocusChain();
        } while (w != f.s.ui.SList);
        QCOMPARE(chain, expected);
        // A place in the chain is not enough, because Tab skips widgets whose policy lacks
        // TabFocus.
        for (QWidget* control : expected) QVERIFY(control->focusPolicy() & Qt::TabFocus);
    }

    // Both minute fields are spoken alike, and so are both second fields. The name alone therefore
    // does not tell the two groups apart; for KSH the next test finds the caption of its option
    // button as the description.
    void accessibleNamesSayWhatEachControlIs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("SList") << "SList" << QStringLiteral("再生リスト：");
        QTest::newRow("MsgTitle") << "MsgTitle" << QStringLiteral("メッセージの題名");
        QTest::newRow("NFor") << "NFor" << QStringLiteral("相手の名前");
        QTest::newRow("NFrom") << "NFrom" << QStringLiteral("あなたの名前");
        QTest::newRow("ZSH") << "ZSH" << QStringLiteral("時");
        QTest::newRow("ZSM") << "ZSM" << QStringLiteral("分");
        QTest::newRow("ZSS") << "ZSS" << QStringLiteral("秒");
        QTest::newRow("KSH") << "KSH" << QStringLiteral("時間");
        QTest::newRow("KSM") << "KSM" << QStringLiteral("分");
        QTest::newRow("KSS") << "KSS" << QStringLiteral("秒");
        QTest::newRow("Command16") << "Command16" << QStringLiteral("選択を解除");
    }

    void accessibleNamesSayWhatEachControlIs() {
        QFETCH(QString, name);
        QFETCH(QString, spoken);
        SetteiFixture f;
        auto* control = f.s.findChild<QWidget*>(name);
        QVERIFY(control);
        // Asking for the interface directly works without a running screen reader. Qt keeps
        // ownership of the result, so it is not deleted here.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), spoken);
    }

    // KSH is the field whose text starts as a zero followed by a line break, yet the spoken value
    // must be the bare number. The description repeats the caption of StK, which says what the
    // number is for.
    void timeFieldReadsItsNumberToAScreenReader() {
        SetteiFixture f;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(f.s.ui.KSH);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("0"));
        QVERIFY(iface->state().readOnly);
        QCOMPARE(iface->text(QAccessible::Description), f.s.ui.StK->text());
    }

    void numericFieldKeepsExactTextAndSignalsNestedChanges() {
        // The field works without a window or a parent, so this test needs no fixture.
        NumericField field;
        QStringList seen;
        // The handler notes the text it was given and then the text the field holds, and resets 24
        // to 0 in between. That shows whether a nested setText has taken effect by the time the
        // outer handler resumes.
        connect(&field, &NumericField::textChanged, &field, [&](const QString& text) {
            seen << text;
            if (text == QLatin1String("24")) field.setText(QStringLiteral("0"));
            seen << field.text();
        });
        field.setText(QStringLiteral("0\r\n"));
        QCOMPARE(field.text(), QStringLiteral("0\r\n"));
        // The outer call notes 24, the nested one notes 0 and 0, and the outer one then reads 0.
        // With the two notes from the first call that makes six.
        field.setText(QStringLiteral("24"));
        // The nested change runs to its end before the outer handler goes on.
        QCOMPARE(seen, (QStringList{u"0\r\n"_s, u"0\r\n"_s, u"24"_s, u"0"_s, u"0"_s, u"0"_s}));
        field.setText(QStringLiteral("0"));
        QCOMPARE(seen.size(), 6);  // no change, no signal
    }

    // Changes a list entry, a text and a time before leaving, then looks for all three after
    // coming back, so a window that was rebuilt or cleared in between would fail.
    void f4AndExitTakeTurnsKeepingContents() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        QVERIFY(!f.main.isVisible());
        f.message.appendEntry(QStringLiteral("/snd/a.wav"));
        SetteiFixture::typeText(f.s.ui.MsgTitle, QStringLiteral("誕生日"));
        // One click raises the hour in ZSH from 0 to 1, which is checked at the end.
        f.click(f.s.ui.Command4);
        f.s.ui.m1->trigger();
        QVERIFY(!f.s.isVisible());
        QVERIFY(f.main.isVisible());
        f.main.ui.m2m[0]->trigger();
        QVERIFY(f.s.isVisible());
        QCOMPARE(f.entries(), QStringList{QStringLiteral("/snd/a.wav")});
        QCOMPARE(f.s.ui.MsgTitle->text(), QStringLiteral("誕生日"));
        QCOMPARE(f.s.ui.ZSH->text(), QStringLiteral("1"));
    }

    // A window manager may still send a close: the program must keep a window and go on.
    void closeRequestReturnsToMain() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        f.message.appendEntry(QStringLiteral("/snd/a.wav"));
        // close() returns false because the window refuses the close event, yet the window must
        // still disappear. Hiding is the handler's own work, not Qt's.
        QVERIFY(!f.s.close());
        QVERIFY(!f.s.isVisible());
        QVERIFY(f.main.isVisible());
        // Neither the program nor the settings window object may end here; the entry added above
        // must still be in the list.
        QCOMPARE(f.fakes.end.ended, 0);
        QVERIFY(f.program.hasSettei());
        QCOMPARE(f.entries(), QStringList{QStringLiteral("/snd/a.wav")});
        // During a play pass it counts as the user's exit command.
        f.main.ui.m2m[0]->trigger();
        // The window was hidden by the first close, so it had to be opened again before this
        // second one.
        f.state.Playing = true;
        f.s.close();
        QVERIFY(f.state.StopReq);
        QVERIFY(f.main.isVisible());
    }

    // The window is opened first because repaint() does nothing on a hidden widget. It paints
    // before it returns, so the new position can be read at once.
    void paintMovesToTheCorner() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        f.s.move(200, 150);
        f.s.repaint();
        QCOMPARE(f.s.pos(), QPoint(0, 0));
    }

    // Guarded: a stop request during a play pass, nothing otherwise. Unguarded: never.
    void guardRaisesStopRequestOnlyFromGuardedHandlers_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("guarded");
        // These strings are keys for perform(). A name without a branch of its own there is taken
        // as the object name of a push button.
        for (const char* name : {"m1", "Command16", "Tuika", "SList double-click", "Command2",
                                 "Sakuzyo", "Command1", "Command3", "minimise", "close request"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        }
        // Builds twelve rows, Command4 to Command15, which are the arrow buttons beside the time
        // fields.
        for (int i = 4; i <= 15; ++i) {
            const QByteArray name = "Command" + QByteArray::number(i);
            QTest::newRow(name.constData()) << QString::fromLatin1(name) << false;
        }
        for (const char* name :
             {"typing MsgTitle", "typing NFor", "typing NFrom", "cut by the limit",
              "program sets texts", "choose StK", "SList single click", "paint"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << false;
        }
    }

    void guardRaisesStopRequestOnlyFromGuardedHandlers() {
        QFETCH(QString, action);
        QFETCH(bool, guarded);
        // Each row runs with and without a play pass, on a new fixture, so a request raised in one
        // round cannot show up in the other.
        for (const bool playing : {false, true}) {
            SetteiFixture f;
            QVERIFY(f.openWithF4());
            // Two entries are needed because the list actions aim at entry 1. Playing is set only
            // after this, so that opening the window and filling the list cannot raise a request
            // themselves.
            f.setEntries({QStringLiteral("/snd/a.wav"), QStringLiteral("/snd/b.wav")}, 0);
            f.state.Playing = playing;
            // No answers are scripted, so a message box gets OK or No and a file dialog is
            // cancelled.
            perform(f, action);
            // Of the four combinations only a guarded action during a play pass may set the flag.
            QCOMPARE(f.state.StopReq, playing && guarded);
        }
    }

    // The request is raised before the handler's own work, which still happens in full.
    void guardedHandlersStillDoTheirWorkWhilePlaying() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        f.state.Playing = true;
        QList<bool> requestedBeforeBox;
        // The hook runs while a box is open and before it is answered, so it sees whether the
        // request came ahead of the message.
        f.fakes.dialogs.whileMessageShown = [&](const QString&) {
            requestedBeforeBox << f.state.StopReq;
            // Clearing the flag makes each of the three clicks raise it anew; otherwise the first
            // would vouch for the others.
            f.state.StopReq = false;
        };
        f.click(f.s.ui.Sakuzyo);   // nothing selected: its message
        f.click(f.s.ui.Command2);  // nothing starts: its message
        // Scripted only now, because answers are used in order and an earlier box would have taken
        // the Yes.
        f.fakes.dialogs.answers = {MsgAnswer::Yes};
        f.click(f.s.ui.Command3);
        // There is one value for each box, so this also fails if a message is missing or an extra
        // one appears.
        QCOMPARE(requestedBeforeBox, (QList<bool>{true, true, true}));
        QVERIFY(f.schedule.Armed());
        QVERIFY(!f.s.isVisible());
        QVERIFY(f.main.isMinimized());
    }

private:
    static void perform(SetteiFixture& f, const QString& action) {
        Settei& s = f.s;
        if (action == QLatin1String("m1")) {
            s.ui.m1->trigger();
        } else if (action == QLatin1String("SList double-click")) {
            // Item views receive mouse events on their viewport, and the point is in its
            // coordinates, so the click goes there and not to the list itself.
            QTest::mouseDClick(s.ui.SList->viewport(), Qt::LeftButton, {}, f.entryCentre(1));
        } else if (action == QLatin1String("minimise")) {
            s.setWindowState(Qt::WindowMinimized);
        } else if (action == QLatin1String("close request")) {
            s.close();
        } else if (action.startsWith(QLatin1String("typing "))) {
            // The prefix is seven characters long with its space, so "typing NFor" leaves "NFor"
            // as the object name.
            auto* field = s.findChild<QLineEdit*>(action.mid(7));
            SetteiFixture::typeText(field, QStringLiteral("あいう"));
        } else if (action == QLatin1String("cut by the limit")) {
            // Label3 allows 13 characters, so the fourteenth is one too many and brings the limit
            // into play.
            QTest::keyClicks(s.ui.NFor, QString(14, QLatin1Char('x')));
        } else if (action == QLatin1String("program sets texts")) {
            // Sixty characters exceed the 50 that Label2 names, and 24 hours and -1 seconds lie
            // just outside the usual ranges. Handlers that correct such values must not count as
            // user actions.
            s.ui.MsgTitle->setText(QString(60, QLatin1Char('t')));
            s.ui.NFor->setText(QStringLiteral("相手"));
            s.ui.NFrom->setText(QStringLiteral("自分"));
            s.ui.ZSH->setText(QStringLiteral("24"));
            s.ui.KSS->setText(QStringLiteral("-1"));
        } else if (action == QLatin1String("choose StK")) {
            f.click(s.ui.StK);
        } else if (action == QLatin1String("SList single click")) {
            QTest::mouseClick(s.ui.SList->viewport(), Qt::LeftButton, {}, f.entryCentre(1));
        } else if (action == QLatin1String("paint")) {
            s.move(100, 100);
            s.repaint();
        } else {
            auto* button = s.findChild<QPushButton*>(action);
            // A failure here leaves only this helper. The test is marked as failed, but the caller
            // goes on to its own comparison.
            QVERIFY2(button, qPrintable(action));
            f.click(button);
        }
    }
};

// Makes a main() with a QApplication, which the widgets need. The moc file has to be included
// below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(SetteiWindowTest)
#include "test_settei_window.moc"
