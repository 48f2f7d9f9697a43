#include "desktop/application_icon.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

#include <link.h>

namespace {

// The image format plugins this process has loaded.
QStringList loadedImagePlugins() {
    QStringList plugins;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const QString path = QString::fromLocal8Bit(info->dlpi_name);
            if (path.contains(QStringLiteral("/imageformats/"))) {
                static_cast<QStringList*>(found)->append(path);
            }
            return 0;
        },
        &plugins);
    return plugins;
}

}  // namespace

// The window icon comes from resources compiled into a static library; a resource that the
// linker dropped, or a size missing from it, leaves the windows with a blank or blurred icon.
class TestApplicationIcon final : public QObject {
    Q_OBJECT

private slots:
    // First, before anything of the test reads an image: the icon is made without the
    // system's image format plugins, which an image reader left to guess a file's format
    // loads, all of them, at the start of a program.
    void theIconLoadsNoImagePlugin() {
        QVERIFY(!tw::applicationIcon().isNull());
        const QStringList plugins = loadedImagePlugins();
        QVERIFY2(plugins.isEmpty(), qPrintable(plugins.join(u' ')));
    }

    // The pixels kept for the window icon are those of the PNG of its size, as the window
    // system takes them: a PNG changed without them shows the old icon in the windows.
    void everySizeHasThePngsPixels_data() { everySizeIsDrawn_data(); }

    void everySizeHasThePngsPixels() {
        QFETCH(int, size);
        const QImage png =
            QImage(QStringLiteral(TELLWICK_ICON_FOLDER "/tellwick-%1.png").arg(size))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(png.size(), QSize(size, size));
        const QImage shown = tw::applicationIcon()
                                 .pixmap(QSize(size, size), 1.0)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown, png);
    }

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
