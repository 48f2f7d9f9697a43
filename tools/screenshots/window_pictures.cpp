/*
 * Waits for a window to reach the screen and writes it to a PNG file. The waits run the event loop
 * themselves in short slices, so the window can be mapped and painted while the caller is blocked.
 * savePicture() does not wait, so waitUntilShown() belongs before it.
 */
#include "tools/screenshots/window_pictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace tw::pictures {
namespace {

constexpr int kLongestWaitMs = 10000;
// A window manager frames a new window within a moment; without one it never happens.
constexpr int kLongestFrameWaitMs = 3000;
// Time for the frame's own painting, which another program does.
constexpr int kPaintSettleMs = 250;

bool framed(const QWidget& window) {
    // A frame makes the outer rectangle larger than the inner one; without a frame the two are
    // equal.
    return window.frameGeometry() != window.geometry();
}

template <typename Condition>
bool waitFor(int milliseconds, Condition condition) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time, so one that already holds succeeds even with a
    // limit of 0.
    while (!condition()) {
        if (timer.elapsed() >= milliseconds) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(5);
    }
    return true;
}

}  // namespace

void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    // Events are dispatched at least once, even for 0 milliseconds.
    do {
        QApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(5);
    } while (timer.elapsed() < milliseconds);
}

bool waitUntilShown(QWidget& window) {
    const bool exposed = waitFor(kLongestWaitMs, [&window] {
        const QWindow* handle = window.windowHandle();
        // The native handle is null until the window has been created, so it is looked up anew at
        // each try.
        return handle != nullptr && handle->isExposed();
    });
    if (!exposed) {
        std::fprintf(stderr, "screenshots: window %s never appeared on the screen\n",
                     qPrintable(window.objectName()));
        return false;
    }
    // The result is dropped on purpose: without a window manager this costs the full three
    // seconds, and the window still counts as shown.
    waitFor(kLongestFrameWaitMs, [&window] { return framed(window); });
    settle(kPaintSettleMs);
    return true;
}

QWidget* visibleTopLevel(const QString& objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

bool savePicture(QWidget& window, const QString& path) {
    QPixmap picture;
    QScreen* screen = window.screen();
    // QWidget::grab() renders only the widget, so a picture with the frame has to be cut out of
    // the screen. Whatever covers the window there ends up in the picture too.
    if (framed(window) && screen != nullptr) {
        const QRect frame = window.frameGeometry();
        picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    } else {
        picture = window.grab();
    }
    if (picture.isNull()) {
        std::fprintf(stderr, "screenshots: window %s drew nothing\n",
                     qPrintable(window.objectName()));
        return false;
    }
    if (!picture.save(path, "PNG")) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("screenshots: %s (%dx%d%s)\n", qPrintable(path), picture.width(), picture.height(),
                framed(window) ? ", with its frame" : "");
    return true;
}

}  // namespace tw::pictures
