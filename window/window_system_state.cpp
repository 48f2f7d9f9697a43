/*
 * Tells whether the X server really shows a window, and calls back when that may have changed. The
 * query starts from Qt's own visibility, then asks the server for the map state and the two window
 * manager properties, waiting for each reply. The watch sees the events on Qt's connection and
 * passes on only that something happened, so the callback has to ask for the state itself. Where
 * the platform is not xcb, the query rests on Qt's answer and there is no watch.
 */
#include "window/window_system_state.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace tw {
namespace {

constexpr uint32_t kIconicState = 3;
// The top bit of an event's type marks one sent by another client: 0x9c masked gives 0x1c, a
// property notify, the same as one from the server.
constexpr uint8_t kEventTypeMask = 0x7f;

// xcb allocates replies with malloc and leaves them to the caller to free. A failed request gives
// null, for which the deleter is not run, so callers test the pointer.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
    return {reply, &std::free};
}

xcb_connection_t* x11Connection() {
    // The offscreen platform answers as an X11 application too, without a connection.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

struct StateAtoms {
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t netWmStateHidden = XCB_ATOM_NONE;
};

xcb_atom_t intern(xcb_connection_t* x, const char* name) {
    // The 0 has the server create the atom if no client has named it yet.
    const auto reply = owned(xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The program has one display connection for its whole life.
const StateAtoms& stateAtoms(xcb_connection_t* x) {
    // Interning waits for the server three times, so it is done on the first call and the atoms
    // are kept.
    static const StateAtoms atoms{intern(x, "WM_STATE"), intern(x, "_NET_WM_STATE"),
                                  intern(x, "_NET_WM_STATE_HIDDEN")};
    return atoms;
}

bool viewable(xcb_connection_t* x, xcb_window_t id) {
    const auto attributes =
        owned(xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, id), nullptr));
    // Viewable means that the window and all its ancestors are mapped, so a window inside an
    // unmapped frame does not count. A failed reply counts as not shown.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool iconic(xcb_connection_t* x, xcb_window_t id, const StateAtoms& atoms) {
    const auto reply = owned(xcb_get_property_reply(
        x, xcb_get_property(x, 0, id, atoms.wmState, atoms.wmState, 0, 1), nullptr));
    // A missing property comes back with format 0, and one of another type with no value; neither
    // counts as iconic. The length is in bytes, so 4 is the single 32-bit word asked for.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return false;
    }
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) == kIconicState;
}

bool markedHidden(xcb_connection_t* x, xcb_window_t id, const StateAtoms& atoms) {
    constexpr uint32_t kMostStates = 32;
    const auto reply = owned(xcb_get_property_reply(
        x, xcb_get_property(x, 0, id, atoms.netWmState, XCB_ATOM_ATOM, 0, kMostStates), nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and an atom takes four: 12 bytes are 3 states. The request caps the
    // list at 32.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (states[i] == atoms.netWmStateHidden) return true;
    }
    return false;
}

// Watches the display's events about one window: it was mapped or unmapped, or a window
// manager changed one of the two state properties.
class StateWatch final : public QAbstractNativeEventFilter {
public:
    StateWatch(const QWidget& window, QObject& context, std::function<void()> changed)
        : window_(&window), context_(&context), changed_(std::move(changed)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~StateWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    StateWatch(const StateWatch&) = delete;
    StateWatch& operator=(const StateWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        // Both pointers turn null when their object is destroyed, so the watch may outlive the
        // window or the context and then ignores events.
        if (eventType != "xcb_generic_event_t" || !window_ || !context_) return false;
        // internalWinId gives 0 while there is no native window; winId would create one from
        // inside the filter.
        const auto id = static_cast<xcb_window_t>(window_->internalWinId());
        if (id == 0 || !concerns(static_cast<const xcb_generic_event_t*>(message), id)) {
            return false;
        }
        // Told once Qt has taken the event in too, so that its own state is the new one.
        QTimer::singleShot(0, context_, changed_);
        // False lets Qt handle the event as usual. Each matching event queues its own call, so a
        // minimise that changes both properties calls back more than once.
        return false;
    }

private:
    static bool concerns(const xcb_generic_event_t* event, xcb_window_t id) {
        switch (event->response_type & kEventTypeMask) {
            case XCB_MAP_NOTIFY:
                return reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == id;
            case XCB_UNMAP_NOTIFY:
                return reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == id;
            case XCB_PROPERTY_NOTIFY: {
                const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (property->window != id) return false;
                xcb_connection_t* x = x11Connection();
                if (x == nullptr) return false;
                const StateAtoms& atoms = stateAtoms(x);
                return property->atom == atoms.wmState || property->atom == atoms.netWmState;
            }
            default:
                return false;
        }
    }

    QPointer<const QWidget> window_;
    QPointer<QObject> context_;
    std::function<void()> changed_;
};

}  // namespace

bool shownByWindowSystem(const QWidget& window) {
    if (!window.isVisible()) return false;
    xcb_connection_t* x = x11Connection();
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    // Without a connection or a native window there is nothing to ask the server about, and Qt's
    // visibility stands.
    if (x == nullptr || id == 0) return true;
    const StateAtoms& atoms = stateAtoms(x);
    // All three are needed, as a window manager may minimise a window and leave it mapped, marking
    // it only in a property. The checks stop at the first that settles the answer, which spares
    // the remaining round trips.
    return viewable(x, id) && !iconic(x, id, atoms) && !markedHidden(x, id, atoms);
}

// The caller owns the watch and has to keep it: destroying it removes the filter. Null means that
// no change will be reported.
std::unique_ptr<QAbstractNativeEventFilter> watchWindowSystemState(const QWidget& window,
                                                                   QObject& context,
                                                                   std::function<void()> changed) {
    if (x11Connection() == nullptr) return nullptr;
    return std::make_unique<StateWatch>(window, context, std::move(changed));
}

}  // namespace tw
