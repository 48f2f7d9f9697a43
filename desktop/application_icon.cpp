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
    static constexpr std::array kSizes{16, 22, 24, 32, 48, 64, 128, 256};
    QIcon icon;
    for (const int size : kSizes) {
        icon.addFile(QStringLiteral(":/tellwick/icons/tellwick-%1.png").arg(size),
                     QSize(size, size));
    }
    return icon;
}

}  // namespace tw
