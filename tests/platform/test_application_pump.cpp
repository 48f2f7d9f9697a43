// The real pump over a pass that changes a text at every step: every posted event is
// dispatched at every pump, while the window is painted at most once per frame, and the text
// last set is the one painted once a frame has passed or the pumps have stopped; between
// pumps, a rest dispatches events as they come.

#include "platform/application_pump.h"
#include "support/fake_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace tw;
using namespace tw::test;

namespace {

// A frame of the slowest screen the pacing allows for.
constexpr double kFrame = 1.0 / 60;

// Counts the paints of a label and notes the text each one showed.
class PaintWatch final : public QObject {
public:
    int paints = 0;
    QString lastPainted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            lastPainted = static_cast<QLabel*>(watched)->text();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

class ApplicationPumpTest : public QObject {
    Q_OBJECT

    struct Fixture {
        FakeClock clock;
        ApplicationPump pump{clock};
        QWidget window;
        QLabel* label = new QLabel(QStringLiteral("0"), &window);
        PaintWatch watch;

        Fixture() {
            label->setFixedSize(200, 40);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            label->installEventFilter(&watch);
        }
        // One step of a pass: a new text, a queued call, one pump.
        void step(int i, int& calls) {
            label->setText(QString::number(i));
            QMetaObject::invokeMethod(
                label, [&calls] { ++calls; }, Qt::QueuedConnection);
            pump.pump();
        }
    };

private slots:
    void pacesPaintsButDispatchesEveryEvent() {
        Fixture f;
        int calls = 0;
        for (int i = 1; i <= 50; ++i) {
            f.step(i, calls);
            QCOMPARE(calls, i);
        }
        // The first change paints at once; the rest come within the same frame.
        QCOMPARE(f.watch.paints, 1);
        QCOMPARE(f.watch.lastPainted, QStringLiteral("1"));

        f.clock.advance(kFrame);
        f.step(51, calls);
        QCOMPARE(calls, 51);
        QCOMPARE(f.watch.paints, 2);
        QCOMPARE(f.watch.lastPainted, QStringLiteral("51"));
    }

    void eventLoopPaintsWhatThePumpsHeld() {
        Fixture f;
        int calls = 0;
        for (int i = 1; i <= 5; ++i) f.step(i, calls);
        QCOMPARE(f.watch.paints, 1);
        // The pumps have stopped; the clock has not moved.
        QCoreApplication::processEvents();
        QCOMPARE(f.watch.paints, 2);
        QCOMPARE(f.watch.lastPainted, QStringLiteral("5"));
        QCOMPARE(f.label->text(), QStringLiteral("5"));
    }

    // A rest between pumps answers what comes as it comes: it returns once the event has been
    // dispatched, long before its time is up, instead of sleeping through it.
    void restEndsWithTheFirstEvents() {
        Fixture f;
        int calls = 0;
        QTimer::singleShot(20, f.label, [&calls] { ++calls; });
        QElapsedTimer waited;
        waited.start();
        while (calls == 0 && waited.elapsed() < 10000) f.pump.waitForEvents(10.0);
        QCOMPARE(calls, 1);
        QVERIFY2(waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
    }

    // What a rest reports as waited ends with the first event: a handler that then holds the
    // window (a box waiting for its answer) is not the process standing still, and a run that
    // took it for one would hold its next file back by as long.
    void restCountsNoHandlerAsWaited() {
        Fixture f;
        QTimer::singleShot(0, f.label, [&f] { f.clock.advance(3.0); });
        const double waited = f.pump.waitForEvents(10.0);
        QVERIFY2(waited < 1.0, qPrintable(QString::number(waited)));
    }
};

QTEST_MAIN(ApplicationPumpTest)
#include "test_application_pump.moc"
