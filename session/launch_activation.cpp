#include "session/launch_activation.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>

#if defined(Q_OS_LINUX)
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#endif

namespace tw {
namespace {

#if defined(Q_OS_LINUX)

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);  // NOLINT(cppcoreguidelines-no-malloc): xcb hands out malloc'd replies
    return found;
}

xcb_window_t rootOf(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

void sendToRoot(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
                const std::array<uint8_t, 20>& data, uint32_t mask) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data8, data.data(), data.size());
    xcb_send_event(connection, 0, rootOf(connection), mask,
                   reinterpret_cast<const char*>(&event));  // NOLINT: xcb takes the raw event
}

// The moment of the launching click, which the startup id carries at its end.
uint32_t launchMoment(const QString& startupId) {
    static const QRegularExpression kTime(QStringLiteral("_TIME([0-9]+)$"));
    const QRegularExpressionMatch match = kTime.match(startupId);
    return match.hasMatch() ? match.captured(1).toUInt() : 0;
}

void activateOnX11(QWidget& window, const QString& startupId) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || startupId.isEmpty()) return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (const uint32_t moment = launchMoment(startupId); moment != 0) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = atom(connection, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 1;  // asked by an application
        event.data.data32[1] = moment;
        xcb_send_event(connection, 0, rootOf(connection),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));  // NOLINT: xcb takes the raw event
    }
    // The startup notification's end: "remove: ID=…" with its closing NUL, in pieces of 20
    // bytes, the first of type _NET_STARTUP_INFO_BEGIN. The id is quoted, as it may hold
    // spaces.
    QByteArray quoted = startupId.toUtf8();
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    QByteArray message = "remove: ID=\"" + quoted + "\"";
    message.append('\0');
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < message.size(); at += 20) {
        std::array<uint8_t, 20> piece{};
        const qsizetype length = std::min<qsizetype>(20, message.size() - at);
        std::memcpy(piece.data(), message.constData() + at, static_cast<size_t>(length));
        sendToRoot(connection, id, at == 0 ? begin : more, piece, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
    xcb_flush(connection);
}

#endif

}  // namespace

void activateForLaunch(QWidget& window, const LaunchTokens& tokens) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt's Wayland plugin hands this token to the compositor at the next activation.
        if (!tokens.activationToken.isEmpty()) {
            qputenv("XDG_ACTIVATION_TOKEN", tokens.activationToken.toUtf8());
        }
        window.activateWindow();
        return;
    }
#if defined(Q_OS_LINUX)
    if (QGuiApplication::platformName() == QLatin1String("xcb")) activateOnX11(window, tokens.startupId);
#else
    Q_UNUSED(window);
    Q_UNUSED(tokens);
#endif
}

}  // namespace tw
