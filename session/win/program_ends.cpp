// The ends nobody chose, on Windows: Ctrl+C or Ctrl+Break in the console the program was
// started from, that console closed, and a logoff or shutdown told to console programs. A
// windowed program hears of a logoff or shutdown from Qt's session manager instead.
#include "session/program_ends.h"

#include <windows.h>

#include <QMetaObject>

namespace tw {
namespace {

// One program has one handler: the object that receives the events, and what it does.
EndSignals* receiver = nullptr;
std::function<void(int)> deliverEvent;

BOOL WINAPI onConsoleEvent(DWORD event) {
    if (receiver == nullptr) return FALSE;
    // The system ends the program once the handler returns, so it waits until the window
    // thread has ended things cleanly.
    QMetaObject::invokeMethod(
        receiver, [event] { deliverEvent(static_cast<int>(event)); }, Qt::BlockingQueuedConnection);
    return TRUE;
}

}  // namespace

EndSignals::EndSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    receiver = this;
    deliverEvent = [this](int event) { onSignal_(event); };
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

EndSignals::~EndSignals() {
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    receiver = nullptr;
    deliverEvent = nullptr;
}

// The events come through the handler above.
void EndSignals::deliver() {}

}  // namespace tw
