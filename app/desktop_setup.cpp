#include "app/desktop_setup.h"

#include "app/japanese_translation.h"
#include "desktop/application_icon.h"
#include "window/window_style.h"

#include <QApplication>

namespace tw {

void setUpJapaneseDesktop(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("tellwick"));
    // No display name: under X11 Qt would append it to every caption.
    QGuiApplication::setDesktopFileName(QStringLiteral("tellwick"));
    installQtJapaneseTranslation(app);
    installJapaneseFontSubstitutes();
    // The default font of a Japanese desktop, which the windows' fixed sizes were laid out for.
    QApplication::setFont(gothicFont(9, false));
    QApplication::setWindowIcon(applicationIcon());
}

}  // namespace tw
