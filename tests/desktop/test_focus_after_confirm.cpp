// Where the focus goes, as a screen reader hears it, when 確定's question is answered and
// the settings window makes way for the wait: read through Qt's real AT-SPI bridge on an
// accessibility bus of the test's own, under a window manager.
#include "platform/qt_dialogs.h"
#include "support/atspi_reader.h"
#include "support/fake_platform.h"

#include "app/program.h"
#include "mainwindow/main_window.h"
#include "settings/settei.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace tw;
using namespace tw::test;

namespace {

using Node = AtspiReader::Node;

// What the program still showed as the box went: the window the focus goes back to.
struct LeftOnScreen {
    bool known = false;
    bool settei = false;
    bool mainOnScreen = false;
};

class BoxHideWatcher final : public QObject {
public:
    BoxHideWatcher(const QWidget& settei, const Main& main, LeftOnScreen& seen)
        : settei_(settei), main_(main), seen_(seen) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !seen_.known) {
            seen_ = {true, settei_.isVisible(), main_.isOnScreen()};
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QWidget& settei_;
    const Main& main_;
    LeftOnScreen& seen_;
};

// Presses はい on the message box once it is open, and notes what is left on the screen as
// the box goes.
void answerYesWhenAsked(BoxHideWatcher& watcher) {
    QTimer::singleShot(0, &watcher, [&watcher] {
        const bool open = QTest::qWaitFor(
            [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!open || !box || !QTest::qWaitForWindowActive(box)) return;
        box->installEventFilter(&watcher);
        QTest::keyClick(box, Qt::Key_Return);
    });
}

}  // namespace

class FocusAfterConfirmTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(reader_.connected(), "no accessibility bus");
        QVERIFY(reader_.listenForStateChanges());
        QVERIFY(reader_.listenForPropertyChanges());
    }

    // はい hides the settings window and minimises Main: a screen reader must not be told that
    // a control of either took the focus on the way.
    void answeredYesLeavesNoFocusInTheHiddenSettings() {
        FakePlatform fakes;
        QtDialogs dialogs;
        Platform platform{fakes.clock, fakes.sound,  dialogs,     fakes.launcher, fakes.screen,
                          fakes.pump,  fakes.end,    fakes.awake, fakes.notifier};
        Program program{platform};
        Main& main = program.main();
        Settei& settei = program.settei();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        settei.show();
        settei.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&settei));
        std::optional<Node> app;
        QTRY_VERIFY((app = reader_.application()).has_value());
        auto* confirm = settei.findChild<QAbstractButton*>(QStringLiteral("Command3"));
        QVERIFY(confirm);
        const std::optional<Node> confirmNode = reader_.find(*app, [&](const Node& n) {
            return reader_.roleName(n) == QStringLiteral("push button") &&
                   reader_.name(n) == confirm->text();
        });
        QVERIFY(confirmNode);
        // The user is on 確定, and the reader has heard so before the click.
        confirm->setFocus();
        QTRY_VERIFY(reader_.focused.contains(confirmNode->path.path()));
        reader_.focused.clear();

        LeftOnScreen left;
        BoxHideWatcher watcher(settei, main, left);
        answerYesWhenAsked(watcher);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QVERIFY(!settei.isVisible());
        // The window manager gives the focus back to what is on the screen as the box goes:
        // neither window may be there by then.
        QVERIFY(left.known);
        QVERIFY(!left.settei);
        QVERIFY(!left.mainOnScreen);
        QTRY_VERIFY(main.isMinimized());
        // What the reader heard on the way. The bridge sends in order: once a change made now has come, whatever the box's
        // closing made the bridge say has come before it.
        const std::optional<Node> status = reader_.find(*app, [&](const Node& n) {
            return reader_.roleName(n) == QStringLiteral("status bar");
        });
        QVERIFY(status);
        reader_.events.clear();
        main.setStatus(QStringLiteral("再生を完了しました。"));
        QTRY_VERIFY(std::any_of(reader_.events.begin(), reader_.events.end(),
                                [&](const auto& e) { return e.path == status->path.path(); }));
        QStringList spoken;
        for (const QString& path : reader_.focused) {
            const Node node{app->service, QDBusObjectPath(path)};
            const QString role = reader_.roleName(node);
            // The box's buttons are gone with the box; the focus was theirs while it was up.
            if (role.isEmpty()) continue;
            spoken << role + QLatin1Char(' ') + reader_.name(node);
        }
        for (const Node& node : reader_.holdingFocus(*app)) {
            spoken << QStringLiteral("holding ") + reader_.roleName(node) + QLatin1Char(' ') +
                          reader_.name(node);
        }
        QVERIFY2(spoken.isEmpty(), qPrintable(spoken.join(QStringLiteral("; "))));
        QCOMPARE(QApplication::focusWidget(), nullptr);
    }

private:
    AtspiReader reader_;
};

QTEST_MAIN(FocusAfterConfirmTest)
#include "test_focus_after_confirm.moc"
