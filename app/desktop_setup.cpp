#include "app/desktop_setup.h"

#include "app/japanese_translation.h"
#include "desktop/application_icon.h"
#include "desktop/application_id.h"
#include "window/window_style.h"

#include <QApplication>

namespace tw {

void setUpJapaneseDesktop(QApplication& app) {
    // The X11 window class is the application name, the Wayland app id the desktop entry's.
    QApplication::setApplicationName(applicationId());
    // No display name: under X11 Qt would append it to every caption.
    QGuiApplication::setDesktopFileName(applicationId());
    installQtJapaneseTranslation(app);
    installJapaneseFontSubstitutes();
    // The default font of a Japanese desktop, which the windows' fixed sizes were laid out for.
    QApplication::setFont(gothicFont(9, false));
    QApplication::setWindowIcon(applicationIcon());
}

}  // namespace tw
