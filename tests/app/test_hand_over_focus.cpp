// A file handed over by a later start brings Main to the front with the launcher's startup
// id, under openbox, which keeps the focus where the user last clicked unless a request is
// newer than that click (tests/support/private-desktop.sh --wm).
#include "app/file_hand_over.h"
#include "app/program.h"
#include "mainwindow/main_window.h"
#include "support/fake_platform.h"

#include <QMultiHash>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace tw;
using namespace tw::test;

namespace {

// Frees what xcb hands out.
struct Freed {
    void operator()(void* reply) const { std::free(reply); }  // NOLINT(cppcoreguidelines-no-malloc)
};
template <typename T>
using Reply = std::unique_ptr<T, Freed>;

// A connection of the test's own: the X server's clock, and what the program asks of the
// window manager and the launcher through the root window.
class StartupWatcher {
public:
    StartupWatcher() : x_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
        root_ = screen->root;
        const uint32_t rootEvents =
            XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_, root_, XCB_CW_EVENT_MASK, &rootEvents);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        clockWindow_ = xcb_generate_id(x_);
        xcb_create_window(x_, XCB_COPY_FROM_PARENT, clockWindow_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        begin_ = atom("_NET_STARTUP_INFO_BEGIN");
        more_ = atom("_NET_STARTUP_INFO");
        activate_ = atom("_NET_ACTIVE_WINDOW");
        xcb_flush(x_);
    }
    ~StartupWatcher() { xcb_disconnect(x_); }
    StartupWatcher(const StartupWatcher&) = delete;
    StartupWatcher& operator=(const StartupWatcher&) = delete;

    // The server's time now: that of a property change of the test's own.
    uint32_t now() {
        const char byte = 0;
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, clockWindow_, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, 1, &byte);
        xcb_flush(x_);
        while (Reply<xcb_generic_event_t> event{xcb_wait_for_event(x_)}) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
                if (change->window == clockWindow_) return change->time;
            }
            keep(event.get());
        }
        return 0;
    }

    // The startup notification messages seen so far, each whole.
    QList<QByteArray> messages() {
        readWaiting();
        return messages_;
    }

    // The moments the program gave with its requests to activate `window`.
    QList<uint32_t> activationMoments(xcb_window_t window) {
        readWaiting();
        return activations_.values(window);
    }

private:
    xcb_atom_t atom(const char* name) {
        const Reply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
            x_, xcb_intern_atom(x_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr)};
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    void readWaiting() {
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(x_)}) keep(event.get());
    }

    void keep(const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (message->type == activate_) {
            activations_.insert(message->window, message->data.data32[1]);
            return;
        }
        if (message->type != begin_ && message->type != more_) return;
        if (message->type == begin_) partial_.clear();
        const char* bytes = reinterpret_cast<const char*>(message->data.data8);
        const auto length = static_cast<qsizetype>(qstrnlen(bytes, 20));
        partial_.append(bytes, length);
        if (length < 20) messages_ << std::exchange(partial_, QByteArray());
    }

    xcb_connection_t* x_;
    xcb_window_t root_ = 0;
    xcb_window_t clockWindow_ = 0;
    xcb_atom_t begin_ = XCB_ATOM_NONE;
    xcb_atom_t more_ = XCB_ATOM_NONE;
    xcb_atom_t activate_ = XCB_ATOM_NONE;
    QMultiHash<xcb_window_t, uint32_t> activations_;
    QByteArray partial_;
    QList<QByteArray> messages_;
};

}  // namespace

class HandOverFocusTest : public QObject {
    Q_OBJECT

private slots:
    // The user works in another program; a file manager's open hands a file over with the
    // startup id of that click: Main asks for the focus with the click's moment and takes
    // it, and the launcher hears that the start is over (its busy cursor goes).
    void theLauncherClickBringsMainToTheFocus() {
        FakePlatform fakes;
        Program program{fakes.platform};
        FileHandOver handOver{program};
        Main& main = program.main();
        main.show();
        QTRY_VERIFY(main.isActiveWindow());

        QProcess other;
        other.start(QStringLiteral("xlogo"), {QStringLiteral("-geometry"), QStringLiteral("300x300+600+300")});
        QVERIFY2(other.waitForStarted(), "xlogo (x11-apps) did not start");
        const auto stopOther = qScopeGuard([&other] {
            other.kill();
            other.waitForFinished();
        });
        QProcess find;
        find.start(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--classname"), QStringLiteral("^xlogo$")});
        QVERIFY(find.waitForFinished(20000));
        const QString otherWindow = QString::fromLatin1(find.readAllStandardOutput()).section(u'\n', 0, 0);
        QVERIFY2(!otherWindow.isEmpty(), "no xlogo window");
        // The user's click in the other program: the window manager hands it the focus and
        // keeps the click's time as the user's last action.
        QVERIFY(QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                   QStringLiteral("--window"), otherWindow, QStringLiteral("150"),
                                   QStringLiteral("150"), QStringLiteral("click"),
                                   QStringLiteral("1")}) == 0);
        QTRY_VERIFY(!main.isActiveWindow());

        // The launching click, a second after the user's last one elsewhere.
        StartupWatcher watcher;
        const uint32_t clicked = watcher.now() + 1000;
        const QString startupId = QStringLiteral("filemanager-4711-test_TIME%1").arg(clicked);
        handOver.handOver(QString(), startupId, QString());
        // Asked with the moment of the launching click, which the window manager weighs
        // against the user's last action.
        const auto mainWindow = static_cast<xcb_window_t>(main.winId());
        QTRY_VERIFY(watcher.activationMoments(mainWindow).contains(clicked));
        QTRY_VERIFY_WITH_TIMEOUT(main.isActiveWindow(), 10000);
        QTRY_COMPARE(watcher.messages(),
                     QList<QByteArray>{"remove: ID=\"" + startupId.toUtf8() + "\""});
    }
};

QTEST_MAIN(HandOverFocusTest)
#include "test_hand_over_focus.moc"
