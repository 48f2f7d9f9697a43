/*
 * Rewrites the initial state in the WM_HINTS property of a hidden X11 window, so that its next
 * showing asks for the normal state. The property is read first and written back whole, which
 * keeps the window's other hints. Call it before showing the window, because a visible one is left
 * alone.
 */
#include "window/normal_start_state.h"

#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace tw {
namespace {

// The ICCCM WM_HINTS property: nine 32-bit fields, of which these two matter here.
constexpr std::size_t kHintFields = 9;
constexpr std::size_t kFlagsField = 0;
constexpr std::size_t kStateField = 2;
constexpr uint32_t kStateHint = 1U << 1U;
constexpr uint32_t kNormalState = 1;

}  // namespace

void startInNormalState(QWidget& window) {
    // The offscreen platform answers as an X11 application too, without a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // A window not yet created has no property to correct, and winId() would force its creation.
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || x11 == nullptr ||
        x11->connection() == nullptr || window.isVisible() ||
        !window.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    xcb_connection_t* x = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x,
                               xcb_get_property(x, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0,
                                                kHintFields),
                               nullptr),
        &std::free);
    // The zeros stand in for fields that a missing or shorter property does not supply.
    std::array<uint32_t, kHintFields> hints{};
    if (reply && reply->format == 32) {
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
        // The length is in bytes; the limit of 36 keeps a longer property from overrunning the
        // array.
        std::memcpy(hints.data(), xcb_get_property_value(reply.get()),
                    std::min(length, sizeof(hints)));
    }
    if ((hints[kFlagsField] & kStateHint) != 0 && hints[kStateField] == kNormalState) {
        return;
    }
    // Only the state bit is added, so flags of 1 become 3 and the other fields stay valid.
    hints[kFlagsField] |= kStateHint;
    hints[kStateField] = kNormalState;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        kHintFields, hints.data());
    // xcb queues requests; the flush sends this one now.
    xcb_flush(x);
}

}  // namespace tw
