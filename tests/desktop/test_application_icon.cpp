#include "desktop/application_icon.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

// The window icon comes from resources compiled into a static library; a resource that the
// linker dropped, or a size missing from it, leaves the windows with a blank or blurred icon.
class TestApplicationIcon final : public QObject {
    Q_OBJECT

private slots:
    void everySizeIsDrawn_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 24, 32, 48, 64}) {
            QTest::addRow("%dx%d", size, size) << size;
        }
    }

    void everySizeIsDrawn() {
        QFETCH(int, size);
        const QIcon icon = tw::applicationIcon();
        QVERIFY(!icon.isNull());
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        // The drawing fills the middle; the corners stay clear.
        QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) == 255);
        QCOMPARE(qAlpha(image.pixel(0, size - 1)), 0);
        QCOMPARE(qAlpha(image.pixel(size - 1, 0)), 0);
    }

    void windowsTakeTheApplicationIcon() {
        QApplication::setWindowIcon(tw::applicationIcon());
        QWidget window;
        QCOMPARE(window.windowIcon().availableSizes(), tw::applicationIcon().availableSizes());
    }
};

QTEST_MAIN(TestApplicationIcon)
#include "test_application_icon.moc"
