/*
 * Reads three environment variables, lets a function without side effects decide, and writes
 * QT_QPA_PLATFORM only when the answer is not empty.
 */
#include "app/session_platform.h"

#include <QtGlobal>

namespace tw {

QByteArray platformToChoose(const SessionDisplay& session) {
    if (!session.qpaPlatform.isEmpty()) {
        return {};
    }
    // Either variable is enough; an unset one reads as empty.
    if (session.sessionType == "wayland" || !session.waylandDisplay.isEmpty()) {
        return QByteArrayLiteral("xcb;wayland");
    }
    return {};
}

void choosePlatformForSession() {
    const QByteArray platform = platformToChoose(
        {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY")});
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
}

}  // namespace tw
