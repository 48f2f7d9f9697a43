// What a screen reader gets of a run and of the time fields, read through Qt's real AT-SPI
// bridge on an accessibility bus of the test's own (tests/support/private-desktop.sh --a11y).
#include "support/atspi_reader.h"
#include "support/run_fixture.h"

#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <QTest>

using namespace tw;
using namespace tw::test;

namespace {

using Node = AtspiReader::Node;

const QString kA = QStringLiteral("/sounds/a.wav");
// How long a value told may take to reach the reader over the bus, on a loaded machine under
// the sanitizers.
constexpr int kToldWithinMs = 10000;

// The percentage a progress line shows, "… 26.8％完了".
std::optional<double> shownPercent(const QString& line) {
    // The static pattern is compiled once, on the first call. It matches only at the end of the
    // line and expects the full-width ％, so a line without that ending gives nullopt, which the
    // run test reports as a problem.
    static const QRegularExpression percent(QStringLiteral("([0-9.]+)％完了$"));
    const QRegularExpressionMatch match = percent.match(line);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toDouble();
}

// The plain string form of a node's object path, which changed() compares with the path an event
// carries.
QString pathOf(const Node& node) {
    return node.path.path();
}

}  // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(reader_.connected(), "no accessibility bus");
        QVERIFY(reader_.listenForPropertyChanges());
        QVERIFY(reader_.listenForStateChanges());
        QVERIFY(reader_.listenForValueChanges());
    }

    void init() {
        reader_.events.clear();
        reader_.shown.clear();
    }

    // Title's progress line is a progress bar whose value follows the run in whole steps: a
    // reader that asks finds the percentage the line shows, though it is told it only every
    // few seconds; its name says what the line is about and stays put while the figures
    // change.
    void progressLineIsAProgressBar() {
        RunFixture f;
        f.addEntries({{kA, 4000}});
        f.main.show();
        QList<double> values;
        QStringList problems;
        f.fakes.pump.onPump = [&](int pump) {
            if (!f.state.Playing || pump % 8 != 0) return;
            const Title* title = f.titleWindow();
            const std::optional<Node> app = reader_.application();
            if (!title || !app) {
                problems << QStringLiteral("no title window or no application on the bus");
                return;
            }
            const std::optional<Node> bar = reader_.find(*app, [&](const Node& n) {
                return reader_.roleName(n) == QStringLiteral("progress bar");
            });
            if (!bar) {
                problems << QStringLiteral("no progress bar");
                return;
            }
            const QString line = title->ui.Sta->text();
            if (reader_.name(*bar) != QStringLiteral("再生中...")) {
                problems << QStringLiteral("name ") + reader_.name(*bar);
            }
            const std::optional<double> value = reader_.currentValue(*bar);
            const std::optional<double> shown = shownPercent(line);
            // The line's figure and the value are each read from the clock: a step apart at most.
            if (!value || !shown || *value != std::floor(*value) ||
                std::abs(*value - *shown) > 1) {
                problems << QStringLiteral("value %1 for %2").arg(value.value_or(-1)).arg(line);
                return;
            }
            values << *value;
        };
        f.program.playback().scheduled();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        QVERIFY2(values.size() >= 3, qPrintable(QString::number(values.size())));
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QVERIFY(values.front() >= 0 && values.back() <= 100 && values.back() > values.front());
    }

    // A run tells a reader what it can listen to: the start, a new file, the percentage in
    // whole steps no more than once every five seconds, the end; not the figures that change
    // at every refresh. A flood of events makes readers drop them and holds the program up.
    // Each run, the program's first too, tells its opening nought at its first refresh, not
    // only the next step some seconds in.
    void aRunSendsAFewEventsASecond_data() {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("Main on the screen") << false;
        QTest::newRow("Main minimised") << true;
    }

    void aRunSendsAFewEventsASecond() {
        QFETCH(bool, minimised);
        RunFixture f;
        f.addEntries({{kA, 3000}, {QStringLiteral("/sounds/b.wav"), 3000}});
        if (minimised) {
            f.main.showMainMinimised();
        } else {
            f.main.show();
        }
        std::optional<Node> app;
        QTRY_VERIFY((app = reader_.application()).has_value());
        const std::optional<Node> status = reader_.find(*app, [&](const Node& n) {
            return reader_.roleName(n) == QStringLiteral("status bar");
        });
        QVERIFY(status);
        const auto isValue = [](const AtspiReader::Event& e) {
            return e.detail == QStringLiteral("accessible-value");
        };
        for (const char* run : {"first run", "second run"}) {
            reader_.events.clear();
            // What the first pump of the run, the title window up, found wrong of the value.
            std::optional<QString> opening;
            f.fakes.pump.onPump = [&](int) {
                // The play pass's first pump follows its first refresh, which tells the value.
                const QString line = f.program.title().ui.Sta->text();
                if (opening || !line.startsWith(QStringLiteral("時間："))) return;
                // The run stands still while the reader waits: a value that comes now is the
                // opening one.
                if (!QTest::qWaitFor(
                        [&] {
                            return std::any_of(reader_.events.begin(), reader_.events.end(),
                                               isValue);
                        },
                        kToldWithinMs)) {
                    opening = QStringLiteral("no value told at the first refresh");
                    return;
                }
                const std::optional<Node> bar = reader_.find(*app, [&](const Node& n) {
                    return reader_.roleName(n) == QStringLiteral("progress bar");
                });
                const auto told =
                    std::find_if(reader_.events.begin(), reader_.events.end(), isValue);
                const std::optional<double> value = bar ? reader_.currentValue(*bar) : std::nullopt;
                // The whole percent of the refresh just shown.
                const std::optional<double> shown = shownPercent(line);
                opening = !bar || !shown || told->path != pathOf(*bar) ||
                                  value != std::floor(*shown)
                              ? QStringLiteral("value %1 told of %2, %3 shown")
                                    .arg(value.value_or(-1))
                                    .arg(told->path)
                                    .arg(shown.value_or(-1))
                              : QString();
            };
            const double start = f.fakes.clock.monotonicSeconds();
            f.program.playback().scheduled();
            const double seconds = f.fakes.clock.monotonicSeconds() - start;
            QVERIFY(seconds >= 6);
            QVERIFY2(opening && opening->isEmpty(),
                     qPrintable(QLatin1String(run) + QStringLiteral(": ") +
                                opening.value_or(QStringLiteral("no pump"))));
            // The end text is the last the run sends.
            QTRY_VERIFY(changed(*status, QStringLiteral("accessible-name")) &&
                        reader_.name(*status) == QStringLiteral("再生を完了しました。") &&
                        reader_.events.last().path == pathOf(*status));
            QVERIFY2(reader_.events.size() <= 3 * seconds,
                     qPrintable(QStringLiteral("%1 events in %2 s in the %3")
                                    .arg(reader_.events.size())
                                    .arg(seconds)
                                    .arg(QLatin1String(run))));
            // Each value told costs a reader some thirty questions: it is told at most once
            // every five seconds, besides the first and the end.
            const qsizetype values =
                std::count_if(reader_.events.begin(), reader_.events.end(), isValue);
            QVERIFY2(values <= seconds / 5 + 2,
                     qPrintable(QStringLiteral("%1 values told in %2 s in the %3")
                                    .arg(values)
                                    .arg(seconds)
                                    .arg(QLatin1String(run))));
        }
    }

    // Main's status box is a status, and a new text is announced.
    void statusBoxAnnouncesItsChanges() {
        RunFixture f;
        f.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.main));
        std::optional<Node> app;
        // The assignment sits inside the macro so that each retry asks the bus again until the
        // application appears there.
        QTRY_VERIFY((app = reader_.application()).has_value());
        const std::optional<Node> status = reader_.find(*app, [&](const Node& n) {
            return reader_.roleName(n) == QStringLiteral("status bar");
        });
        QVERIFY(status);
        QCOMPARE(reader_.name(*status), QStringLiteral("設定されていません。"));
        f.main.setStatus(QStringLiteral("再生を完了しました。"));
        QTRY_VERIFY(changed(*status, QStringLiteral("accessible-name")));
        // The screen reader asks for the new text on the event.
        QCOMPARE(reader_.name(*status), QStringLiteral("再生を完了しました。"));
    }

    // After ▲ or ▼ the button that has the focus says the field's new number in its name, a
    // change a screen reader speaks for the focused control; its description, which says what
    // the button does, stays as it was (a reader cannot speak the description change Qt
    // sends). The other button of the field follows.
    void stepButtonSaysTheNewNumber_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("other");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("number");
        QTest::newRow("時 ▲") << "Command4" << "Command5" << 3 << "3";
        QTest::newRow("分 ▼ wraps") << "Command7" << "Command6" << 1 << "59";
        QTest::newRow("時間 ▲") << "Command10" << "Command11" << 2 << "2";
    }

    void stepButtonSaysTheNewNumber() {
        QFETCH(QString, button);
        QFETCH(QString, other);
        QFETCH(int, clicks);
        QFETCH(QString, number);
        RunFixture f;
        Settei& settei = f.program.settei();
        settei.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settei));
        std::optional<Node> app;
        QTRY_VERIFY((app = reader_.application()).has_value());
        QList<Node> nodes;
        QStringList descriptions;
        for (const QString& name : {button, other}) {
            auto* arrow = settei.findChild<QPushButton*>(name);
            QVERIFY(arrow);
            const QString description = arrow->accessibleDescription();
            const std::optional<Node> node = reader_.find(*app, [&](const Node& n) {
                return reader_.roleName(n) == QStringLiteral("push button") &&
                       reader_.description(n) == description;
            });
            QVERIFY(node);
            nodes << *node;
            descriptions << description;
        }
        // What the window sent as it was built has come before the answers to the reader.
        reader_.events.clear();
        auto* arrow = settei.findChild<QPushButton*>(button);
        arrow->setFocus();
        for (int i = 0; i < clicks; ++i) QTest::mouseClick(arrow, Qt::LeftButton);
        const QString said = QStringLiteral("（いま ") + number + QStringLiteral("）");
        QTRY_VERIFY(changed(nodes[0], QStringLiteral("accessible-name")) &&
                    reader_.name(nodes[0]) == arrow->text() + said);
        QTRY_VERIFY(changed(nodes[1], QStringLiteral("accessible-name")));
        QCOMPARE(reader_.name(nodes[1]), settei.findChild<QPushButton*>(other)->text() + said);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(reader_.description(nodes[i]), descriptions[i]);
            QVERIFY(!changed(nodes[i], QStringLiteral("accessible-description")));
        }
    }

    // A minimised window is named by its icon text: Main's caption reaches the reader while
    // Main waits minimised, and so does a run's caption in its place.
    void minimisedMainKeepsItsCaptionAsItsName() {
        RunFixture f;
        f.addEntries({{kA, 1000}});
        f.main.showMainMinimised();
        QVERIFY(f.main.isMinimised());
        std::optional<Node> app;
        QTRY_VERIFY((app = reader_.application()).has_value());
        const std::optional<Node> frame = reader_.find(*app, [&](const Node& n) {
            // Main's frame: the one with the status box.
            return reader_.roleName(n) == QStringLiteral("frame") &&
                   reader_.find(n, [&](const Node& inner) {
                       return reader_.roleName(inner) == QStringLiteral("status bar");
                   });
        });
        QVERIFY(frame);
        QCOMPARE(reader_.name(*frame), Main::kCaption);
        QString duringRun;
        f.fakes.pump.onPump = [&](int) {
            if (f.state.Playing && duringRun.isEmpty()) duringRun = reader_.name(*frame);
        };
        f.program.playback().scheduled();
        QCOMPARE(duringRun, QStringLiteral("再生中...  "));
        QCOMPARE(reader_.name(*frame), Main::kCaption);
    }

    // A reader speaks no new name of a control that has not the focus, and, from Qt 6.4,
    // none at all: the status box's new text and a focused step button's new name come up
    // as a notification that carries the text, which a reader speaks wherever the focus is.
    void changesComeUpAsNotifications_data() {
        QTest::addColumn<bool>("stepButton");
        QTest::addColumn<QString>("said");
        QTest::newRow("status box") << false << "再生を完了しました。";
        QTest::newRow("focused ▲ of 時") << true << "▲（いま 1）";
    }

    void changesComeUpAsNotifications() {
        QFETCH(bool, stepButton);
        QFETCH(QString, said);
        RunFixture f;
        Settei& settei = f.program.settei();
        QWidget& window = stepButton ? static_cast<QWidget&>(settei) : f.main;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(reader_.application().has_value());
        reader_.shown.clear();
        if (stepButton) {
            auto* arrow = settei.findChild<QPushButton*>(QStringLiteral("Command4"));
            QVERIFY(arrow);
            // The focus is the active window's: the user is at the settings window.
            settei.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&settei));
            arrow->setFocus();
            QTest::mouseClick(arrow, Qt::LeftButton);
        } else {
            f.main.setStatus(said);
        }
        QTRY_VERIFY2(std::any_of(reader_.shown.begin(), reader_.shown.end(),
                                 [&](const QString& path) {
                                     const Node node{reader_.application()->service,
                                                     QDBusObjectPath(path)};
                                     return reader_.roleName(node) == QStringLiteral("notification") &&
                                            reader_.name(node) == said;
                                 }),
                     qPrintable(reader_.shown.join(QLatin1Char(' '))));
    }

private:
    // Looks through everything received since init(). Events arrive through the event loop, so
    // callers wrap this in QTRY_VERIFY, which keeps the loop turning between tries.
    bool changed(const Node& node, const QString& what) const {
        return std::any_of(reader_.events.begin(), reader_.events.end(), [&](const auto& e) {
            return e.path == pathOf(node) && e.detail == what;
        });
    }

    AtspiReader reader_;
};

QTEST_MAIN(ScreenReaderTest)
#include "test_screen_reader.moc"
