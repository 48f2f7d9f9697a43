#include "support/run_fixture.h"
#include "support/windowless_run.h"

#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <optional>

using namespace tw;
using namespace tw::test;

namespace {

// The region each paint of a widget covered.
class PaintRegions final : public QObject {
public:
    explicit PaintRegions(QWidget& widget) { widget.installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

void paintPending() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// What the window shows of the label, as the window system has it.
QImage shownPixels(QWidget& label) {
    QWidget& window = *label.window();
    const QPoint at = label.mapTo(&window, QPoint(0, 0));
    return window.screen()
        ->grabWindow(window.winId(), at.x(), at.y(), label.width(), label.height())
        .toImage();
}

}  // namespace

class TitleWindowTest : public QObject {
    Q_OBJECT

private slots:
    void captionSizeAndFlags() {
        RunFixture f;
        Title& title = f.program.title();
        QCOMPARE(title.windowTitle(), QStringLiteral("Tellwick [このメッセージの題名]"));
        // A twip is 1/1440 inch, so at 96 dots per inch a pixel is 15 twips and this width would
        // be 417 pixels.
        QCOMPARE(f.fakes.screen.pixelsToTwips(title.width()), 6255);
        QCOMPARE(f.fakes.screen.pixelsToTwips(title.height()), 1575);
        // Equal limits keep the user from resizing the window.
        QCOMPARE(title.minimumSize(), title.maximumSize());
        const Qt::WindowFlags flags = title.windowFlags();
        // This hint switches off the default title bar controls, so the buttons tested next are
        // there only if asked for by name.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
        QVERIFY(!title.isVisible());
    }

    void labels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("boxed");
        QTest::newRow("Info2") << "Info2" << QRect(120, 120, 6015, 255) << 9.0 << true;
        // The one label without a box; its point size is not compared, so 0.0 merely fills the
        // column.
        QTest::newRow("Label1") << "Label1" << QRect(120, 480, 615, 255) << 0.0 << false;
        QTest::newRow("Info") << "Info" << QRect(960, 480, 5175, 495) << 9.75 << true;
        QTest::newRow("Sta") << "Sta" << QRect(960, 1080, 5175, 375) << 9.0 << true;
    }

    void labels() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(qreal, points);
        QFETCH(bool, boxed);
        RunFixture f;
        auto* label = f.program.title().findChild<QLabel*>(name);
        QVERIFY(label);
        const QRect g = label->geometry();
        const FakeScreen& s = f.fakes.screen;
        // Compared in twips, so the expected values stay the same whatever resolution the fake
        // screen has.
        QCOMPARE(QRect(s.pixelsToTwips(g.x()), s.pixelsToTwips(g.y()), s.pixelsToTwips(g.width()),
                       s.pixelsToTwips(g.height())),
                 twips);
        QCOMPARE(label->frameShape() == QFrame::Box, boxed);
        if (boxed) {
            QCOMPARE(label->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
            QCOMPARE(label->font().pointSizeF(), points);
            QVERIFY(label->font().bold());
            QCOMPARE(label->frameShadow(), QFrame::Plain);
        } else {
            QCOMPARE(label->text(), QStringLiteral("題名："));
            QVERIFY(!label->font().bold());
        }
    }

    // At a refresh the progress texts repaint the figures that changed, not the words and
    // lines around them, and what the window shows is what a whole repaint would show.
    void progressTextsRepaintWhatChanged_data() {
        QTest::addColumn<bool>("title");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("keptLines");
        // Parts of the next line, which changed, that are not repainted.
        QTest::addColumn<QStringList>("kept");
        const QString s = QStringLiteral("時間：%1/9.00秒   %2％完了");
        QTest::newRow("Title: the figures")
            << true << QStringList{s.arg(QStringLiteral("1.10"), QStringLiteral("12.2")),
                                   s.arg(QStringLiteral("1.20"), QStringLiteral("13.3"))}
            << 0 << QStringList{QStringLiteral("時間：1."), QStringLiteral("0/9.00秒   1"),
                                QStringLiteral("％完了")};
        QTest::newRow("Title: a figure grows a digit")
            << true << QStringList{s.arg(QStringLiteral("9.90"), QStringLiteral("98.9")),
                                   s.arg(QStringLiteral("10.0"), QStringLiteral("100"))}
            << 0 << QStringList{QStringLiteral("時間：")};
        QTest::newRow("Title: from preparing to playing")
            << true << QStringList{QStringLiteral("準備中...  100％完了"),
                                   s.arg(QStringLiteral("0.00"), QStringLiteral("0.00"))}
            << 0 << QStringList();
        const QString m = QStringLiteral("再生中...\n今の番号：%1/3\n時間：%2/9.00秒\n%3％完了");
        QTest::newRow("Main: time and percentage")
            << false
            << QStringList{m.arg(1).arg(QStringLiteral("1.10"), QStringLiteral("12.2")),
                           m.arg(1).arg(QStringLiteral("1.20"), QStringLiteral("13.3")),
                           m.arg(1).arg(QStringLiteral("1.30"), QStringLiteral("14.4"))}
            << 2 << QStringList{QStringLiteral("時間：1."), QStringLiteral("0/9.00秒")};
        // Two figures one character apart: the characters around each are drawn once, not
        // once for each, which would darken their edges.
        QTest::newRow("Main: figures one character apart")
            << false
            << QStringList{m.arg(1).arg(QStringLiteral("1.10"), QStringLiteral("12.2")),
                           m.arg(1).arg(QStringLiteral("2.19"), QStringLiteral("12.2"))}
            << 2 << QStringList{QStringLiteral("時間："), QStringLiteral("/9.00秒")};
        QTest::newRow("Main: the next file")
            << false
            << QStringList{m.arg(1).arg(QStringLiteral("3.00"), QStringLiteral("33.3")),
                           m.arg(2).arg(QStringLiteral("3.10"), QStringLiteral("34.4"))}
            << 1 << QStringList{QStringLiteral("今の番号："), QStringLiteral("/3")};
    }

    void progressTextsRepaintWhatChanged() {
        QFETCH(bool, title);
        QFETCH(QStringList, texts);
        QFETCH(int, keptLines);
        QFETCH(QStringList, kept);
        RunFixture f;
        QWidget& window = title ? static_cast<QWidget&>(f.program.title()) : f.main;
        QLabel* label = title ? f.program.title().ui.Sta : f.main.ui.Info;
        const auto showText = [&](const QString& text) {
            if (title) {
                f.program.title().ui.Sta->setText(text);
            } else {
                f.main.setStatus(text);
            }
            paintPending();
        };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        showText(texts.first());
        PaintRegions regions(*label);
        for (const QString& text : texts.mid(1)) showText(text);
        QVERIFY(!regions.painted.isEmpty());
        const QRect painted = regions.painted.boundingRect();
        // Where the text begins: inside the frame, half an x in.
        const QFontMetrics metrics = label->fontMetrics();
        const int indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
        const int left = label->contentsRect().left() + indent;
        const int top = label->contentsRect().top() + indent;
        const int lineHeight = metrics.height();
        const QRect keptAbove(0, 0, label->width(), top + keptLines * lineHeight - 1);
        QVERIFY2(!regions.painted.intersects(keptAbove),
                 qPrintable(QStringLiteral("painted from y %1").arg(painted.top())));
        const QString line = texts.last().split(QLatin1Char('\n')).at(keptLines);
        for (const QString& part : kept) {
            const qsizetype at = line.indexOf(part);
            QVERIFY(at >= 0);
            const int from = left + metrics.horizontalAdvance(line.left(at)) + 3;
            const int to = left + metrics.horizontalAdvance(line.left(at + part.size())) - 3;
            const QRect keptPart(from, top + keptLines * lineHeight, to - from, lineHeight);
            QVERIFY2(!regions.painted.intersects(keptPart),
                     qPrintable(part + QStringLiteral(" painted: %1 to %2 of %3 to %4")
                                           .arg(from)
                                           .arg(to)
                                           .arg(painted.left())
                                           .arg(painted.right())));
        }
        const QImage shown = shownPixels(*label);
        label->repaint();
        paintPending();
        QCOMPARE(shownPixels(*label), shown);
    }

    // The progress bar's value is told in whole percent, rising, at most once every five
    // seconds of the run however long it is, besides the first and the end, and the last one
    // told is near the end of the run. Each run, the program's first too, tells its opening
    // nought at the play pass's first refresh, and nothing before it: a value told during the
    // preparation would have a reader pass over its announcement.
    void percentIsToldInWholeStepsOnceEveryFiveSeconds_data() {
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("2 s") << 2000;
        QTest::newRow("20 s") << 20000;
        QTest::newRow("200 s") << 200000;
    }

    void percentIsToldInWholeStepsOnceEveryFiveSeconds() {
        QFETCH(int, milliseconds);
        WindowlessRun f;
        f.addEntries({{QStringLiteral("/sounds/a.wav"), milliseconds}});
        const QList<double>& told = f.display.titlePercents;
        // What was told by the play pass's first pump, which follows its first refresh, and
        // whether anything was told before it, over the preparation's announcement.
        std::optional<QList<double>> toldAtFirstPlayPump;
        double shownAtFirstPlayPump = -1;
        bool toldInPreparation = false;
        f.fakes.pump.onPump = [&](int) {
            if (!f.display.titleProgress.startsWith(QStringLiteral("時間："))) {
                toldInPreparation = toldInPreparation || !told.isEmpty();
                return;
            }
            if (toldAtFirstPlayPump) return;
            toldAtFirstPlayPump = told;
            shownAtFirstPlayPump = f.display.titlePercent;
        };
        for (const char* run : {"first run", "second run"}) {
            f.display.titlePercents.clear();
            toldAtFirstPlayPump.reset();
            toldInPreparation = false;
            f.playback.scheduled();
            QVERIFY2(!toldInPreparation, run);
            const double seconds = milliseconds / 1000.0;
            // The first refresh's value: 0 for a run longer than ten seconds, which told
            // nothing until its first whole percent.
            QVERIFY2(toldAtFirstPlayPump == QList<double>{shownAtFirstPlayPump},
                     qPrintable(QStringLiteral("%1 told at its first refresh: %2 value(s), %3")
                                    .arg(QLatin1String(run))
                                    .arg(toldAtFirstPlayPump ? toldAtFirstPlayPump->size() : -1)
                                    .arg(told.value(0, -1))));
            // Five seconds of the run, less the step lost to whole percents.
            const double fiveSeconds = 100 * 5 / seconds - 1;
            for (qsizetype i = 1; i < told.size(); ++i) {
                QCOMPARE(told[i], std::floor(told[i]));
                QVERIFY(told[i] > told[i - 1]);
                // The end is told as it comes.
                if (told[i] < 100) {
                    QVERIFY2(told[i] - told[i - 1] >= fiveSeconds,
                             qPrintable(QStringLiteral("%1 after %2 in the %3")
                                            .arg(told[i])
                                            .arg(told[i - 1])
                                            .arg(QLatin1String(run))));
                }
            }
            QVERIFY2(told.size() <= seconds / 5 + 2, qPrintable(QString::number(told.size())));
            // The last value told comes at most five seconds and a refresh before the end.
            QVERIFY2(told.last() >= 100 * (1 - 5.1 / seconds) - 1,
                     qPrintable(QString::number(told.last())));
        }
    }

    void senderLineIsCentred() {
        RunFixture f;
        // A bit test, because the alignment may hold a vertical flag besides the horizontal one.
        QVERIFY(f.program.title().ui.Info2->alignment() & Qt::AlignHCenter);
    }

    void notMovedWhenPainted() {
        RunFixture f;
        // A run with no entries is enough to have the window placed; it ends with the window
        // hidden, so it is shown again below.
        f.program.playback().scheduled();
        Title& title = f.program.title();
        title.show();
        QVERIFY(QTest::qWaitForWindowExposed(&title));
        const QPoint centred = title.pos();
        // repaint() paints at once, so a move made while painting would already be visible in the
        // next line.
        title.repaint();
        QCOMPARE(title.pos(), centred);
        // A window nobody had placed could pass the comparison above by staying at the origin.
        QVERIFY(centred != QPoint(0, 0));
    }

    void resizeRunsTheGuard() {
        RunFixture f;
        Title& title = f.program.title();
        title.show();
        QVERIFY(QTest::qWaitForWindowExposed(&title));
        // Set by hand, because the guard raises StopReq only while Playing is true.
        f.state.Playing = true;
        title.setWindowState(Qt::WindowMinimized);
        QVERIFY(f.state.StopReq);
    }

    void closeRequestIsRefused() {
        RunFixture f;
        Title& title = f.program.title();
        title.show();
        // close() returns false when the window ignores the close event; the window then stays
        // visible.
        QVERIFY(!title.close());
        QVERIFY(title.isVisible());
    }
};

QTEST_MAIN(TitleWindowTest)
#include "test_title_window.moc"
