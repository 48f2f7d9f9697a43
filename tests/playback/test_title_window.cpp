/*
 * Checks the title window's fixed look and its answers to window events. Sizes and label positions
 * are read in pixels and turned back into twips through the fake screen, the unit in which the
 * layout is stated. The other tests show the window for real and then paint, minimise or close it:
 * painting leaves it in place, minimising counts as a guarded action, and closing is refused.
 */
#include "support/run_fixture.h"

#include <QTest>

using namespace tw;
using namespace tw::test;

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
