#pragma once

#include <QString>

class QWidget;

namespace tw::pictures {

// Lets the window system deliver events (mapping, painting, timers) for about this long.
void settle(int milliseconds);

// The visible top-level window of that object name, or nullptr.
QWidget* visibleTopLevel(const QString& objectName);

// Waits until the window is shown, painted and, where a window manager runs, framed.
bool waitUntilShown(QWidget& window);

// Writes the window as it is on the screen now, with the frame and caption that the window
// manager gives it (without one, the window alone) into a PNG file; says why when it cannot.
bool savePicture(QWidget& window, const QString& path);

}  // namespace tw::pictures
