# The Debian package: `make package`, or `cd build && cpack -G DEB`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tellwick)
set(CPACK_PACKAGE_VENDOR "Tellwick")
set(CPACK_PACKAGE_CONTACT "${TELLWICK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plays a recorded spoken message at a chosen time")
# Lines of the long description stay within 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
  "Tellwick delivers a recorded spoken message at a chosen moment. Build a play
list of sound files, give the message a title and the names of its sender and
recipient, and set a clock time or a countdown. When the moment comes, a title
window opens in the middle of the screen and the files play one after another.
Play lists are saved to and loaded from .twl files. The program speaks
Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TELLWICK_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TELLWICK_HOMEPAGE}")
# The shared libraries (Qt 6 widgets, libsndfile, libpulse) come from dpkg-shlibdeps; what the
# program loads by name it has to ask for itself: the gothic the windows fall back to, and the
# Japanese texts of Qt's own buttons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n")
# Sound needs a server speaking the PulseAudio protocol. Wayland sessions run the program
# through XWayland, so the Wayland plugin is only suggested, for sessions without XWayland.
# Japanese is typed through an input method with a Qt 6 module: fcitx5 only recommends its
# own, and ibus's comes with Qt; uim has none. The play-list type has no magic, so on a
# session with only a window manager xdg-open knows it only through File::MimeInfo: without it
# xdg-mime asks file(1), which calls a play list a stream of bytes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "pipewire-pulse | pulseaudio, hicolor-icon-theme, libfile-mimeinfo-perl")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-frontend-qt6 | ibus, qt6-wayland")

include(CPack)
