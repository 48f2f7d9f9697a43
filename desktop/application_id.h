#pragma once

#include <QString>

namespace tw {

// The one name that ties the program's parts together for the desktop: the desktop entry
// (`<id>.desktop`), the Wayland app id and X11 window class, the name on the session bus, the
// AppStream id and the notifications' desktop-entry hint.
inline QString applicationId() {
    return QStringLiteral("io.github.tellwick.tellwick");
}

}  // namespace tw
