#include "playback/playback.h"

#include "core/main_link.h"
#include "core/message_link.h"
#include "playback/playback_run.h"
#include "playback/progress_texts.h"
#include "playback/title_window.h"

#include <QLabel>

namespace tw {
namespace {

// The scheduled run shows its progress in the title window too, and in the main window's
// caption while that is minimised.
class ScheduledView final : public RunView {
public:
    ScheduledView(MainLink& main, Title& title) : main_(main), title_(title) {}

    void preparing(float percent) override {
        main_.setStatus(progress::scheduledPreparing(percent));
        title_.ui.Sta->setText(progress::titlePreparing(percent));
        if (main_.isMinimised()) {
            main_.setRunCaption(QStringLiteral("再生準備中...  "));
        }
    }

    void refresh(int index, int entriesNow, const QString& totalText,
                 const PlayProgress& progress) override {
        main_.setStatus(progress::mainRefresh(index, entriesNow, totalText, progress));
        title_.ui.Sta->setText(progress::titleRefresh(totalText, progress));
        if (main_.isMinimised()) {
            main_.setRunCaption(QStringLiteral("再生中...  "));
        }
    }

private:
    MainLink& main_;
    Title& title_;
};

class TestView final : public RunView {
public:
    explicit TestView(MainLink& main) : main_(main) {}

    void preparing(float percent) override { main_.setStatus(progress::testPreparing(percent)); }

    void refresh(int index, int entriesNow, const QString& totalText,
                 const PlayProgress& progress) override {
        main_.setStatus(progress::mainRefresh(index, entriesNow, totalText, progress));
    }

private:
    MainLink& main_;
};

}  // namespace

Playback::Playback(ProgramState& state, Platform& platform, MainLink& main)
    : state_(state), platform_(platform), main_(main) {}

Playback::~Playback() = default;

Title& Playback::title() {
    if (!title_) {
        title_ = std::make_unique<Title>(state_, platform_.screen);
    }
    return *title_;
}

void Playback::scheduled() {
    if (testRunning_) {
        // Running it here would play the list inside the test playback's loop, on the same
        // device and flags; the test playback ends first, then this run starts afresh.
        scheduledWaiting_ = true;
        return;
    }
    runScheduled();
}

void Playback::runScheduled() {
    scheduledRunning_ = true;
    const MessageLink& message = main_.message();
    Title& window = title();

    window.centreOnScreen();
    window.ui.Info->setText(message.messageTitle());
    window.ui.Info2->setText(message.sender() + QStringLiteral(" から ") + message.recipient() +
                             QStringLiteral(" へ"));
    window.show();
    // The frame is known only once the window is shown the first time.
    window.centreOnScreen();

    ScheduledView view(main_, window);
    PlaybackRun run(state_, platform_, message, view, nullptr);
    const RunEnd end = run.run();

    if (end == RunEnd::Stopped) {
        platform_.dialogs.message(progress::stopMessage(), MsgStyle::Stop);
        state_.StopReq = false;
        state_.Armed = false;
        state_.Playing = false;
        window.ui.Sta->setText(QStringLiteral("中断"));
        main_.setStatus(QStringLiteral("再生を中断しました。"));
    } else {
        state_.Armed = false;
        state_.Playing = false;
        window.ui.Sta->setText(QStringLiteral("完了"));
        main_.setStatus(QStringLiteral("再生を完了しました。"));
    }
    main_.restoreCaption();
    window.hide();
    scheduledRunning_ = false;
}

void Playback::test() {
    // Started inside another playback's pump (F5 needs no menu), it would play the list on
    // the same device and flags, and the other playback would then go on waiting against a
    // file that is not its own, no longer stoppable: the running playback keeps the device.
    if (scheduledRunning_ || testRunning_) {
        return;
    }
    const MessageLink& message = main_.message();
    TestView view(main_);
    testRunning_ = true;
    PlaybackRun run(state_, platform_, message, view, [this] { return scheduledWaiting_; });
    const RunEnd end = run.run();
    if (end == RunEnd::Stopped) {
        platform_.dialogs.message(progress::stopMessage(), MsgStyle::Stop);
        state_.StopReq = false;
        state_.Playing = false;
        main_.setStatus(QStringLiteral("再生待機中です。"));
        main_.restoreCaption();
    } else {
        main_.setStatus(QStringLiteral("再生待機中です。"));
        state_.Playing = false;
    }
    testRunning_ = false;

    if (scheduledWaiting_) {
        scheduledWaiting_ = false;
        runScheduled();
    }
}

}  // namespace tw
