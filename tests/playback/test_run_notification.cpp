// The desktop notification after a scheduled run, for a user who is not at the screen.
#include "core/message.h"
#include "support/run_fixture.h"

#include <QLabel>
#include <QTest>

using namespace tw;
using namespace tw::test;

namespace {

const QString kA = QStringLiteral("/sounds/a.wav");

// Where Main is when the run starts. Minimised and Hidden both count as being away; OnScreen does
// not.
enum class MainIs { OnScreen, Minimised, Hidden };
// How the run is started and ended: Stopped is a scheduled run cut short by a guarded action, Test
// one started from the menu.
enum class RunKind { Scheduled, Stopped, Test };

}  // namespace

// QTest keeps column values in QVariant, which needs the types declared. The macro specialises a
// Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(MainIs)
Q_DECLARE_METATYPE(RunKind)

class RunNotificationTest : public QObject {
    Q_OBJECT

private slots:
    // An empty list means that no notification is expected. Being away is not enough: a run that
    // the user stopped, or started as a test, stays silent even then.
    void oneNotificationWhenAway_data() {
        QTest::addColumn<MainIs>("main");
        QTest::addColumn<RunKind>("run");
        QTest::addColumn<bool>("playable");
        QTest::addColumn<QStringList>("summaries");
        const QStringList played{QStringLiteral("メッセージを再生しました。")};
        QTest::newRow("minimised") << MainIs::Minimised << RunKind::Scheduled << true << played;
        QTest::newRow("hidden behind Settei") << MainIs::Hidden << RunKind::Scheduled << true << played;
        QTest::newRow("a file that does not play")
            << MainIs::Minimised << RunKind::Scheduled << false
            << QStringList{QStringLiteral("再生できないファイルがありました。")};
        QTest::newRow("Main on the screen") << MainIs::OnScreen << RunKind::Scheduled << true
                                            << QStringList();
        QTest::newRow("stopped by the user") << MainIs::Minimised << RunKind::Stopped << true
                                             << QStringList();
        QTest::newRow("test playback") << MainIs::Hidden << RunKind::Test << true << QStringList();
    }

    // Takes one combination through the real windows and compares the notifications shown.
    void oneNotificationWhenAway() {
        QFETCH(MainIs, main);
        QFETCH(RunKind, run);
        QFETCH(bool, playable);
        QFETCH(QStringList, summaries);
        RunFixture f;
        f.addEntries({{kA, 1500}});
        if (!playable) f.fakes.sound.unplayable.insert(kA);
        f.message.setTitle(QStringLiteral("お誕生日おめでとう"));
        // Main is shown first, so that minimising or hiding it starts from a visible window.
        f.main.show();
        switch (main) {
            case MainIs::OnScreen:
                break;
            case MainIs::Minimised:
                f.main.showMainMinimised();
                break;
            case MainIs::Hidden:
                // This menu command hides Main behind Settei.
                f.main.m2m_Click(0);
                break;
        }
        if (run == RunKind::Stopped) {
            // A guarded action in the middle of the play pass.
            f.fakes.pump.onPump = [&](int) {
                // Waiting for Playing skips the preparation pump, at which the guard would have no
                // effect.
                if (f.state.Playing) interactionGuard(f.state);
            };
        }
        if (run == RunKind::Test) {
            f.main.m2m_Click(1);
        } else {
            f.program.playback().scheduled();
        }
        if (run == RunKind::Stopped) {
            // Proves that the run was really stopped, so the missing notification has the reason
            // the row is about.
            QCOMPARE(f.main.ui.Info->text(), QStringLiteral("再生を中断しました。"));
        }
        QStringList shown;
        for (const ShownNotification& n : f.fakes.notifier.shown) {
            shown << n.summary;
            // The body is the message's title, also when the summary tells of a file that did not
            // play.
            QCOMPARE(n.body, QStringLiteral("お誕生日おめでとう"));
        }
        // Comparing whole lists catches a second notification as well as a missing one.
        QCOMPARE(shown, summaries);
    }
};

QTEST_MAIN(RunNotificationTest)
#include "test_run_notification.moc"
