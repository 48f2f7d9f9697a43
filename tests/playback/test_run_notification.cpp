// The desktop notification after a scheduled run, for a user who is not at the screen.
#include "core/message.h"
#include "support/run_fixture.h"

#include <QLabel>
#include <QTest>

using namespace tw;
using namespace tw::test;

namespace {

const QString kA = QStringLiteral("/sounds/a.wav");

enum class MainIs { OnScreen, Minimised, Hidden };
enum class RunKind { Scheduled, Stopped, Test };
// What the window system tells of the windows: all (X11, Windows), or never that one was
// minimised and only which program is active (a Wayland compositor).
enum class WindowSystem { TellsMinimised, ActiveElsewhere, ActiveHere };

}  // namespace

// QTest's typed columns and QFETCH need these types registered as metatypes. The macro specialises
// a Qt template, so it stands at global scope, outside the unnamed namespace that holds the enums.
Q_DECLARE_METATYPE(MainIs)
Q_DECLARE_METATYPE(RunKind)
Q_DECLARE_METATYPE(WindowSystem)
Q_DECLARE_METATYPE(tw::Notifier::Urgency)

class RunNotificationTest : public QObject {
    Q_OBJECT

private slots:
    // An empty summaries list means that no notification may come. The urgency of such a row is
    // only a filler, since it is compared once for each notification shown.
    void oneNotificationWhenAway_data() {
        QTest::addColumn<MainIs>("main");
        QTest::addColumn<WindowSystem>("windowSystem");
        QTest::addColumn<RunKind>("run");
        QTest::addColumn<bool>("playable");
        QTest::addColumn<QStringList>("summaries");
        QTest::addColumn<Notifier::Urgency>("urgency");
        const QStringList played{QStringLiteral("メッセージを再生しました。")};
        const QStringList none;
        const auto normal = Notifier::Urgency::Normal;
        const auto tells = WindowSystem::TellsMinimised;
        QTest::newRow("minimised") << MainIs::Minimised << tells << RunKind::Scheduled << true
                                   << played << normal;
        QTest::newRow("hidden behind Settei: the user is at Settei")
            << MainIs::Hidden << tells << RunKind::Scheduled << true << none << normal;
        QTest::newRow("a file that does not play")
            << MainIs::Minimised << tells << RunKind::Scheduled << false
            << QStringList{QStringLiteral("再生できないファイルがありました。")}
            << Notifier::Urgency::Critical;
        QTest::newRow("Main on the screen") << MainIs::OnScreen << tells << RunKind::Scheduled
                                            << true << none << normal;
        QTest::newRow("stopped by the user") << MainIs::Minimised << tells << RunKind::Stopped
                                             << true << none << normal;
        QTest::newRow("test playback") << MainIs::Hidden << tells << RunKind::Test << true << none
                                       << normal;
        // Main counts as on the screen here, yet the notification is expected: with another
        // program active, that alone shows that the user is away.
        QTest::newRow("Wayland, another program active")
            << MainIs::OnScreen << WindowSystem::ActiveElsewhere << RunKind::Scheduled << true
            << played << normal;
        QTest::newRow("Wayland, Settei in another program's shadow")
            << MainIs::Hidden << WindowSystem::ActiveElsewhere << RunKind::Scheduled << true
            << played << normal;
        QTest::newRow("Wayland, the program active")
            << MainIs::OnScreen << WindowSystem::ActiveHere << RunKind::Scheduled << true << none
            << normal;
    }

    void oneNotificationWhenAway() {
        QFETCH(MainIs, main);
        QFETCH(WindowSystem, windowSystem);
        QFETCH(RunKind, run);
        QFETCH(bool, playable);
        QFETCH(QStringList, summaries);
        QFETCH(Notifier::Urgency, urgency);
        RunFixture f;
        f.fakes.screen.minimiseReported = windowSystem == WindowSystem::TellsMinimised;
        // Two of the three window systems set this to true. TellsMinimised thus has an active
        // program that does report minimising, so in its rows the state of Main decides, not the
        // activity.
        f.fakes.screen.active = windowSystem != WindowSystem::ActiveElsewhere;
        f.addEntries({{kA, 1500}});
        // The file must be marked unplayable before the run starts, because the run goes through
        // to its end inside the single call below.
        if (!playable) f.fakes.sound.unplayable.insert(kA);
        f.message.setTitle(QStringLiteral("お誕生日おめでとう"));
        f.main.show();
        switch (main) {
            case MainIs::OnScreen:
                break;
            case MainIs::Minimised:
                f.main.showMainMinimised();
                break;
            case MainIs::Hidden:
                f.main.m2m_Click(0);
                break;
        }
        // The hook has to be in place before the run, which pumps events from within the call. It
        // waits for Playing, so pumps during the preparation pass without stopping anything.
        if (run == RunKind::Stopped) {
            // A guarded action in the middle of the play pass.
            f.fakes.pump.onPump = [&](int) {
                if (f.state.Playing) interactionGuard(f.state);
            };
        }
        if (run == RunKind::Test) {
            f.main.m2m_Click(1);
        } else {
            f.program.playback().scheduled();
        }
        // This shows that the run really was interrupted. Without it, the empty list expected
        // below could also come from a run that never reached the play pass.
        if (run == RunKind::Stopped) {
            QCOMPARE(f.main.ui.Info->text(), QStringLiteral("再生を中断しました。"));
        }
        // The body and urgency are checked for each notification, the summaries as a whole list. A
        // second notification for the same run therefore fails the last comparison even when its
        // texts are right.
        QStringList shown;
        for (const ShownNotification& n : f.fakes.notifier.shown) {
            shown << n.summary;
            QCOMPARE(n.body, QStringLiteral("お誕生日おめでとう"));
            QCOMPARE(n.urgency, urgency);
        }
        QCOMPARE(shown, summaries);
    }
};

QTEST_MAIN(RunNotificationTest)
#include "test_run_notification.moc"
