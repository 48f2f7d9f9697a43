#include "desktop/application_icon.h"

#include <array>

// The resource is compiled into a static library: without an explicit reference from code
// that is linked, the linker would drop it and the icon would be empty.
static void initIconResource() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(tellwick_icon);
        return true;
    }();
    (void)registered;
}

namespace tw {

QIcon applicationIcon() {
    initIconResource();
    // Each size given here is decoded at start and sent on every window's _NET_WM_ICON: only
    // the ones window managers and task bars draw. The desktop finds the large ones (for
    // menus and launchers) in the installed icon theme, by the desktop entry.
    static constexpr std::array kWindowIconSizes{16, 24, 32, 48, 64};
    QIcon icon;
    for (const int size : kWindowIconSizes) {
        icon.addFile(QStringLiteral(":/tellwick/icons/tellwick-%1.png").arg(size),
                     QSize(size, size));
    }
    return icon;
}

}  // namespace tw
