// What a change of text costs a window: a text set again unchanged paints nothing, and a
// changed status box paints itself and none of its neighbours. (A minimised window's painting
// depends on what the display does with it: see the tests under a real X server.)

#include "app/program.h"
#include "core/message.h"
#include "core/schedule.h"
#include "mainwindow/main_window.h"
#include "support/fake_platform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMap>
#include <QTest>

using namespace tw;
using namespace tw::test;

namespace {

// Counts the paint events of the widgets it watches.
class PaintCounter final : public QObject {
public:
    // The zero entry makes a widget count as watched before its first paint, and watching it again
    // clears its count.
    void watch(QWidget* widget) {
        widget->installEventFilter(this);
        paints_[widget] = 0;
    }
    int paints(QWidget* widget) const { return paints_.value(widget); }
    // Sums over the watched widgets except the given one. With nullptr no key matches, so the sum
    // is the total.
    int paintsBesides(QWidget* widget) const {
        int total = 0;
        for (auto it = paints_.begin(); it != paints_.end(); ++it) {
            if (it.key() != widget) total += it.value();
        }
        return total;
    }
    void reset() {
        for (auto it = paints_.begin(); it != paints_.end(); ++it) it.value() = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast holds because watch() installs the filter on widgets alone. The base call
        // returns false, so the event still reaches the widget and it paints as usual.
        if (event->type() == QEvent::Paint) ++paints_[static_cast<QWidget*>(watched)];
        return QObject::eventFilter(watched, event);
    }

private:
    QMap<QWidget*, int> paints_;
};

// Handling one event can post another, such as a paint after a layout change, so the queue is
// worked through three times.
void paintPending() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

class WindowPaintingTest : public QObject {
    Q_OBJECT

    struct Fixture {
        FakePlatform fakes;
        Program program{fakes.platform};
        Main& main = program.main();
        PaintCounter counter;

        Fixture() {
            main.show();
            for (QWidget* w :
                 {main.centralWidget(), static_cast<QWidget*>(main.ui.Label1),
                  static_cast<QWidget*>(main.ui.PlayT), static_cast<QWidget*>(main.ui.Label4),
                  static_cast<QWidget*>(main.ui.NowT), static_cast<QWidget*>(main.ui.Label3),
                  static_cast<QWidget*>(main.ui.Info)}) {
                counter.watch(w);
            }
            // The tests start from these two texts: setting them again is the unchanged case, and
            // 1/3 to 2/3 is the changed one. The reset below drops the paints of the first
            // showing.
            main.setStatus(QStringLiteral("再生中...\n今の番号：1/3"));
            main.setClockLine(QStringLiteral("12 時0 分0 秒 "));
            paintPending();
            counter.reset();
        }
    };

private slots:
    void unchangedTextsPaintNothing() {
        Fixture f;
        // Exposure can bring a paint after the constructor's reset, so the counter is cleared
        // again once the window is up.
        QVERIFY(QTest::qWaitForWindowExposed(&f.main));
        paintPending();
        f.counter.reset();
        for (int i = 0; i < 5; ++i) {
            f.main.setStatus(QStringLiteral("再生中...\n今の番号：1/3"));
            f.main.setClockLine(QStringLiteral("12 時0 分0 秒 "));
            paintPending();
        }
        QCOMPARE(f.counter.paintsBesides(nullptr), 0);
    }

    void changedStatusPaintsItselfAlone() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.main));
        paintPending();
        f.counter.reset();
        f.main.setStatus(QStringLiteral("再生中...\n今の番号：2/3"));
        paintPending();
        // One change may paint more than once, so at least 1 is asked for; the neighbours and the
        // central widget must stay at 0.
        QVERIFY(f.counter.paints(f.main.ui.Info) >= 1);
        QCOMPARE(f.counter.paintsBesides(f.main.ui.Info), 0);
    }
};

QTEST_MAIN(WindowPaintingTest)
#include "test_window_painting.moc"
