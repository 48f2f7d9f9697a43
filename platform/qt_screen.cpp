/*
 * Reads Qt's primary screen afresh at each call, with fixed values when there is none.
 */
#include "platform/qt_screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace tw {

QSize QtScreen::size() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

double QtScreen::logicalDpi() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The fallback keeps pixelsToTwips from dividing by zero; at 96, 1440 twips give 96 pixels.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

bool QtScreen::reportsMinimised() const {
    // The prefix also covers platform names such as wayland-egl.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool QtScreen::programActive() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

}  // namespace tw
