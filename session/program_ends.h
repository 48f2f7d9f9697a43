#pragma once

#include "platform/program_end.h"

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tw {

class ArmedRecordStore;

// The end the user chooses (Main's close box or system menu, the exit command after its
// question): it forgets an armed message, as the program always has. A close that the
// session manager makes while the session ends is not the user's choice, and keeps it.
class UserProgramEnd final : public ProgramEnd {
public:
    UserProgramEnd(ArmedRecordStore& store, ProgramEnd& end) : store_(store), end_(end) {}

    void endNow() override;
    // The session manager asked the program to save its state: the session is ending, and
    // the windows it closes from now on are not closed by the user.
    void sessionEnds() { sessionEnding_ = true; }

private:
    ArmedRecordStore& store_;
    ProgramEnd& end_;
    bool sessionEnding_ = false;
};

// SIGTERM, SIGHUP and SIGINT (a shutdown, a logout, a terminal closed or Ctrl+C) reach the
// program as an event of its own thread, where `onSignal` ends it cleanly; the handler itself
// only writes a byte, which is all a signal handler may safely do.
class EndSignals final : public QObject {
    Q_OBJECT

public:
    explicit EndSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~EndSignals() override;

private:
    void deliver();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tw
