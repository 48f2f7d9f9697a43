#pragma once

#include <QByteArray>

namespace tw {

// What the session tells about its display, read from the environment.
struct SessionDisplay {
    QByteArray qpaPlatform;     // QT_QPA_PLATFORM
    QByteArray sessionType;     // XDG_SESSION_TYPE
    QByteArray waylandDisplay;  // WAYLAND_DISPLAY
};

// The windows keep the places the program gives them only where the window system lets a
// program place its windows: on a Wayland session the program runs through XWayland, with
// Wayland itself as the fallback where no XWayland runs. Returns the QT_QPA_PLATFORM to set,
// or nothing when the session or the user has already chosen.
QByteArray platformToChoose(const SessionDisplay& session);

// Sets QT_QPA_PLATFORM from the environment as above; call before QApplication exists.
void choosePlatformForSession();

}  // namespace tw
