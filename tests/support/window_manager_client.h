#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <xcb/xcb.h>

class QWidget;

namespace tw::test {

// What a task bar or a pager does with the program's windows, through a connection of its
// own to the X server, and what the window manager reports of them.
class WindowManagerClient {
public:
    WindowManagerClient();
    ~WindowManagerClient();
    WindowManagerClient(const WindowManagerClient&) = delete;
    WindowManagerClient& operator=(const WindowManagerClient&) = delete;

    bool connected() const { return x_ != nullptr; }
    // The window manager's name, empty when none runs.
    QString managerName();

    // Restores and raises the window, as clicking its task bar button does.
    void activate(const QWidget& window);
    // Asks the manager to close the window, as its close box does.
    void close(const QWidget& window);

    // The ICCCM state the manager gave the window: true when iconified.
    bool iconified(const QWidget& window);
    // The outer frame the manager drew around the window, in screen pixels (the window
    // itself where no manager frames it).
    QRect outerFrame(const QWidget& window);

    // The icon sizes the window offers window managers (_NET_WM_ICON), and its bytes.
    struct OfferedIcons {
        QList<QSize> sizes;
        int bytes = 0;
    };
    OfferedIcons offeredIcons(const QWidget& window);

    // What the X server holds of a widget's area in its window, as a screenshot would show it.
    QImage pixels(const QWidget& widget);
    // Marks the window iconified and hidden (WM_STATE and _NET_WM_STATE_HIDDEN) while leaving
    // it mapped, as compositing managers keep a minimised window; false marks it normal again.
    void markHiddenButMapped(const QWidget& window, bool hidden);

private:
    xcb_atom_t atom(const char* name);
    void sendToRoot(xcb_window_t window, xcb_atom_t type, uint32_t first, uint32_t second = 0);

    xcb_connection_t* x_ = nullptr;
    xcb_window_t root_ = 0;
};

}  // namespace tw::test
