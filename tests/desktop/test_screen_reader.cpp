// What a screen reader gets of a run and of the time fields, read through Qt's real AT-SPI
// bridge on an accessibility bus of the test's own (tests/support/private-desktop.sh --a11y).
#include "support/atspi_reader.h"
#include "support/run_fixture.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace tw;
using namespace tw::test;

namespace {

using Node = AtspiReader::Node;

const QString kA = QStringLiteral("/sounds/a.wav");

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
    // When this fails, QTest runs none of the test functions, so a missing bus is reported once
    // here. The events that changed() searches arrive only after listening has begun.
    void initTestCase() {
        QVERIFY2(reader_.connected(), "no accessibility bus");
        QVERIFY(reader_.listenForPropertyChanges());
    }

    // QTest calls this before every test function and every data row, so changed() cannot be
    // satisfied by an event left over from an earlier one.
    void init() { reader_.events.clear(); }

    // Title's progress line is a progress bar whose value follows the run, 0 to 100, while
    // its name stays the line's text.
    void progressLineIsAProgressBar() {
        RunFixture f;
        f.addEntries({{kA, 4000}});
        f.main.show();
        QList<double> values;
        QStringList problems;
        // Samples every eighth pump while the run is playing. Faults are gathered in a list
        // because a QVERIFY in here would return from the lambda alone and let the test go on.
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
            if (reader_.name(*bar) != line) problems << QStringLiteral("name ") + reader_.name(*bar);
            const std::optional<double> value = reader_.currentValue(*bar);
            const std::optional<double> shown = shownPercent(line);
            // The bar may differ from the text by up to one point: for a line showing 26.8, a
            // value of 27 passes and 28 does not. A value that could not be read is reported as
            // -1.
            if (!value || !shown || std::abs(*value - *shown) > 1.0) {
                problems << QStringLiteral("value %1 for %2").arg(value.value_or(-1)).arg(line);
                return;
            }
            values << *value;
        };
        f.program.playback().scheduled();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        QVERIFY2(values.size() >= 3, qPrintable(QString::number(values.size())));
        // Equal neighbours count as sorted, so the last check also asks for a rise from first to
        // last. With the order proved, the two ends bound every value between them, and the size
        // check above keeps front() and back() off an empty list.
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QVERIFY(values.front() >= 0 && values.back() <= 100 && values.back() > values.front());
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

    // After ▲ the button that has the focus says the field's new number, with a change event
    // a screen reader speaks; its caption, and so its name, stays ▲.
    void stepButtonSaysTheNewNumber_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("description");
        // The expected numbers follow from fields that start at 0: three clicks up give 3, and one
        // click down from 0 wraps to 59.
        QTest::newRow("時 ▲") << "Command4" << 3
                              << QStringLiteral("再生時刻による設定の「時」を１増やします（いま 3）");
        QTest::newRow("分 ▼ wraps") << "Command7" << 1
                                    << QStringLiteral("再生時刻による設定の「分」を１減らします（いま 59）");
        QTest::newRow("時間 ▲") << "Command10" << 2
                                << QStringLiteral("今からの経過時間による設定の「時間」を１増やします（いま 2）");
    }

    void stepButtonSaysTheNewNumber() {
        QFETCH(QString, button);
        QFETCH(int, clicks);
        QFETCH(QString, description);
        RunFixture f;
        Settei& settei = f.program.settei();
        settei.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settei));
        auto* arrow = settei.findChild<QPushButton*>(button);
        QVERIFY(arrow);
        // Several buttons share the caption ▲, so the description picks out the right one on the
        // bus. It has to be read, and the node found, before the clicks change it.
        const QString before = arrow->accessibleDescription();
        std::optional<Node> app;
        QTRY_VERIFY((app = reader_.application()).has_value());
        const std::optional<Node> node = reader_.find(*app, [&](const Node& n) {
            return reader_.roleName(n) == QStringLiteral("push button") &&
                   reader_.description(n) == before;
        });
        QVERIFY(node);
        for (int i = 0; i < clicks; ++i) QTest::mouseClick(arrow, Qt::LeftButton);
        QTRY_VERIFY(changed(*node, QStringLiteral("accessible-description")));
        QCOMPARE(reader_.description(*node), description);
        QCOMPARE(reader_.name(*node), arrow->text());
        QVERIFY(arrow->text() == QStringLiteral("▲") || arrow->text() == QStringLiteral("▼"));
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
