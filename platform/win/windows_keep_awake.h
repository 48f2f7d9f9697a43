#pragma once

#include "platform/keep_awake.h"

namespace tw {

// KeepAwake through the thread's execution state: "system required" while a message waits
// or plays, "display required" as well while it plays. Windows keeps the state for as long as
// the thread asks for it (ES_CONTINUOUS), and drops it when the program ends, so a program that
// crashes holds nothing. The holds are asked for and let go on the window thread.
class WindowsKeepAwake final : public KeepAwake {
public:
    // The call that sets the state: SetThreadExecutionState itself, or a test's recorder.
    using SetState = unsigned long (*)(unsigned long flags);

    WindowsKeepAwake();
    explicit WindowsKeepAwake(SetState setState);
    ~WindowsKeepAwake() override;
    WindowsKeepAwake(const WindowsKeepAwake&) = delete;
    WindowsKeepAwake& operator=(const WindowsKeepAwake&) = delete;

    void holdSleep(const QString& message) override;
    void releaseSleep() override;
    void holdScreen(const QString& message) override;
    void releaseScreen() override;

private:
    void apply();

    SetState setState_;
    bool sleepHeld_ = false;
    bool screenHeld_ = false;
    // The state a thread starts with: nothing asked for.
    unsigned long applied_;
};

}  // namespace tw
