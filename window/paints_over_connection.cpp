#include "window/paints_over_connection.h"

#include <QByteArray>
#include <QtGlobal>

namespace tw {

void sendPaintsOverTheConnection() {
    // Qt's X11 platform reads it as it connects to the display.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}

}  // namespace tw
