#include "desktop/application_icon.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <array>
#include <cstring>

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
    // Each size given here is sent on every window's _NET_WM_ICON: only the ones window
    // managers and task bars draw. The desktop finds the large ones (for menus and launchers)
    // in the installed icon theme, by the desktop entry.
    static constexpr std::array kWindowIconSizes{16, 24, 32, 48, 64};
    // They are kept as the pixels the window system takes (premultiplied ARGB, 32 bits a pixel
    // in the machine's order, made from the PNGs by icons/render.sh): a start decodes no PNG,
    // and no image reader loads the system's image format plugins to ask each about the file.
    QIcon icon;
    for (const int size : kWindowIconSizes) {
        const QResource pixels(QStringLiteral(":/tellwick/icons/tellwick-%1.argb").arg(size));
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        const QByteArray bytes = pixels.uncompressedData();
        if (bytes.size() != image.sizeInBytes()) {
            continue;
        }
        std::memcpy(image.bits(), bytes.constData(), static_cast<size_t>(bytes.size()));
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace tw
