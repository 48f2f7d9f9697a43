/*
 * Talks to the X server over an xcb connection of its own, apart from Qt's, to make requests of
 * the window manager and read back the outcome. Requests travel as client messages to the root
 * window; answers come from window properties, the window tree and the window's pixels. Each query
 * waits for its reply, and a missing one becomes an empty or false result. The queries and
 * requests need the connection that the constructor opens.
 */
#include "support/window_manager_client.h"

#include <QWidget>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tw::test {
namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// The caller of xcb owns each reply and must release it with free(). A null reply is fine here,
// since unique_ptr does not run its deleter on null.
template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// winId() creates the native window if the widget has none yet, so even a query can have that
// effect.
xcb_window_t windowId(const QWidget& window) {
    return static_cast<xcb_window_t>(window.winId());
}

// Source indication 2: the request comes from a pager or a task bar, which managers obey.
constexpr uint32_t kFromPager = 2;
// These are values of the WM_STATE property, as ICCCM defines them.
constexpr uint32_t kIconicState = 3;
constexpr uint32_t kNormalState = 1;

}  // namespace

WindowManagerClient::WindowManagerClient() {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    // xcb_connect() does not return null on failure but a connection in an error state, which must
    // still be disconnected to free it. `x_` is set only after this check.
    if (xcb_connection_has_error(x) != 0) {
        xcb_disconnect(x);
        return;
    }
    x_ = x;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
}

WindowManagerClient::~WindowManagerClient() {
    if (x_ != nullptr) xcb_disconnect(x_);
}

xcb_atom_t WindowManagerClient::atom(const char* name) {
    // The 0 asks the server to create the atom if it does not exist, so XCB_ATOM_NONE comes back
    // only when the request fails.
    auto reply = owned(xcb_intern_atom_reply(
        x_, xcb_intern_atom(x_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QString WindowManagerClient::managerName() {
    // The name takes two reads: the root's property gives the id of a window kept by the manager,
    // and that window carries the name.
    auto check = owned(xcb_get_property_reply(
        x_, xcb_get_property(x_, 0, root_, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    // A property that is not set still brings a reply, but with length 0, so the length is checked
    // before the id is read.
    if (!check || xcb_get_property_value_length(check.get()) < 4) return {};
    const xcb_window_t wm = *static_cast<xcb_window_t*>(xcb_get_property_value(check.get()));
    // The limit of 256 counts 32-bit units, so at most 1024 bytes of the name are read.
    auto name = owned(xcb_get_property_reply(
        x_, xcb_get_property(x_, 0, wm, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 256),
        nullptr));
    if (!name) return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                             xcb_get_property_value_length(name.get()));
}

void WindowManagerClient::sendToRoot(xcb_window_t window, xcb_atom_t type, uint32_t first,
                                     uint32_t second) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    // These masks on the root window route the event to the window manager, which selects
    // substructure redirection there.
    xcb_send_event(x_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // No reply is awaited, so without the flush the event could stay in xcb's buffer.
    xcb_flush(x_);
}

void WindowManagerClient::activate(const QWidget& window) {
    sendToRoot(windowId(window), atom("_NET_ACTIVE_WINDOW"), kFromPager, XCB_CURRENT_TIME);
}

void WindowManagerClient::close(const QWidget& window) {
    // Closing takes the time first and the source second, the reverse of activate().
    sendToRoot(windowId(window), atom("_NET_CLOSE_WINDOW"), XCB_CURRENT_TIME, kFromPager);
}

bool WindowManagerClient::iconified(const QWidget& window) {
    const xcb_atom_t wmState = atom("WM_STATE");
    auto reply = owned(xcb_get_property_reply(
        x_, xcb_get_property(x_, 0, windowId(window), wmState, wmState, 0, 2), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) return false;
    return *static_cast<uint32_t*>(xcb_get_property_value(reply.get())) == kIconicState;
}

QRect WindowManagerClient::outerFrame(const QWidget& window) {
    // The frame is the window's ancestor that is a child of the root.
    xcb_window_t frame = windowId(window);
    // Climbs one parent at a time. An unframed window is already a child of the root, so the loop
    // ends at once with the window itself; a failed query ends it at the last window reached.
    for (;;) {
        auto tree = owned(xcb_query_tree_reply(x_, xcb_query_tree(x_, frame), nullptr));
        if (!tree || tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) break;
        frame = tree->parent;
    }
    auto geometry = owned(xcb_get_geometry_reply(x_, xcb_get_geometry(x_, frame), nullptr));
    if (!geometry) return {};
    // X gives the size without the border, which lies on both sides: a width of 800 with a border
    // of 2 makes 804.
    const int border = geometry->border_width;
    return {geometry->x, geometry->y, geometry->width + 2 * border,
            geometry->height + 2 * border};
}

WindowManagerClient::OfferedIcons WindowManagerClient::offeredIcons(const QWidget& window) {
    // Far more than any icon a program would offer, in 32-bit units.
    constexpr uint32_t kMostUnits = 1U << 22U;
    auto reply = owned(xcb_get_property_reply(
        x_, xcb_get_property(x_, 0, windowId(window), atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0,
                             kMostUnits),
        nullptr));
    OfferedIcons offered;
    // The format is 0 when the property is not set, which leaves the result empty.
    if (!reply || reply->format != 32) return offered;
    offered.bytes = xcb_get_property_value_length(reply.get());
    const auto* units = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const std::size_t count = static_cast<std::size_t>(offered.bytes) / 4;
    // Each icon: its width, its height, then its pixels.
    for (std::size_t at = 0; at + 2 <= count;) {
        const uint32_t width = units[at];
        const uint32_t height = units[at + 1];
        offered.sizes << QSize(static_cast<int>(width), static_cast<int>(height));
        // Steps over the two sizes and the pixels: a 16 by 16 icon takes 2 + 256 = 258 units, so
        // the next one starts 258 further on. The width is widened first, so that the product is
        // computed in size_t.
        at += 2 + static_cast<std::size_t>(width) * height;
    }
    return offered;
}

QImage WindowManagerClient::pixels(const QWidget& widget) {
    const QWidget& window = *widget.window();
    // The image is read from the top-level window at the widget's offset, so a child widget needs
    // no native window of its own.
    const QPoint at = widget.mapTo(&window, QPoint(0, 0));
    const auto width = static_cast<uint16_t>(widget.width());
    const auto height = static_cast<uint16_t>(widget.height());
    const int rowBytes = width * 4;
    auto reply = owned(xcb_get_image_reply(
        x_,
        xcb_get_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, windowId(window),
                      static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()), width, height,
                      ~0U),
        nullptr));
    // A depth-24 window comes as 32 bits a pixel, blue first, as QImage's RGB32.
    if (!reply || reply->depth != 24 ||
        xcb_get_image_data_length(reply.get()) != rowBytes * height) {
        return {};
    }
    // This QImage only points into the reply, which is freed on return, so copy() must make the
    // pixels its own.
    return QImage(xcb_get_image_data(reply.get()), width, height, rowBytes, QImage::Format_RGB32)
        .copy();
}

// Writes the properties a manager sets on a minimised window but leaves the window mapped;
// iconified() then answers according to `hidden`.
void WindowManagerClient::markHiddenButMapped(const QWidget& window, bool hidden) {
    const xcb_window_t id = windowId(window);
    const xcb_atom_t wmState = atom("WM_STATE");
    const std::array<uint32_t, 2> state{hidden ? kIconicState : kNormalState, XCB_WINDOW_NONE};
    xcb_change_property(x_, XCB_PROP_MODE_REPLACE, id, wmState, wmState, 32, 2, state.data());
    const xcb_atom_t hiddenState = atom("_NET_WM_STATE_HIDDEN");
    // A count of 0 leaves the property present but empty. Replacing it also drops any other states
    // it held, in both cases.
    xcb_change_property(x_, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        hidden ? 1 : 0, &hiddenState);
    xcb_flush(x_);
}

}  // namespace tw::test
