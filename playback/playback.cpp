#include "playback/playback.h"

#include "core/main_link.h"
#include "core/message.h"
#include "core/schedule.h"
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

Playback::Playback(ProgramState& state, const Message& message, Schedule& schedule,
                   Platform& platform, MainLink& main)
    : program_(state), message_(message), schedule_(schedule), platform_(platform), main_(main) {}

Playback::~Playback() = default;

Title& Playback::title() {
    if (!title_) {
        title_ = std::make_unique<Title>(program_, platform_.screen);
    }
    return *title_;
}

void Playback::scheduled() {
    // The schedule is spent the moment it comes due: a confirmation made while the run plays
    // arms a new one, which the run's end leaves alone.
    schedule_.disarm();
    switch (state_) {
        case State::Idle:
            play(State::Scheduled);
            break;
        case State::Test:
            // Running it here would play the list inside the test playback's loop, on the same
            // device and flags; the test playback ends first, then this run starts afresh.
            state_ = State::TestGivingWay;
            break;
        case State::Scheduled:
        case State::TestGivingWay:
            break;
    }
}

void Playback::test() {
    // Started inside another playback's pump (F5 needs no menu), it would play the list on
    // the same device and flags, and the other playback would then go on waiting against a
    // file that is not its own, no longer stoppable: the running playback keeps the device.
    if (state_ == State::Idle) {
        play(State::Test);
    }
}

void Playback::showTitle() {
    Title& window = title();
    window.centreOnScreen();
    window.ui.Info->setText(message_.title());
    window.ui.Info2->setText(message_.sender() + QStringLiteral(" から ") + message_.recipient() +
                             QStringLiteral(" へ"));
    window.show();
    // The frame is known only once the window is shown the first time.
    window.centreOnScreen();
}

void Playback::play(State kind) {
    state_ = kind;
    const QString& messageTitle = message_.title();
    platform_.awake.holdSleep(messageTitle);
    platform_.awake.holdScreen(messageTitle);
    std::unique_ptr<RunView> view;
    if (kind == State::Scheduled) {
        showTitle();
        view = std::make_unique<ScheduledView>(main_, title());
    } else {
        view = std::make_unique<TestView>(main_);
    }
    PlaybackRun run(program_, platform_, message_, *view,
                    [this] { return state_ == State::TestGivingWay; });
    const RunEnd end = run.run();
    finish(end, run.faults());
}

// The one ending of every run, however it ended.
void Playback::finish(RunEnd end, const RunFaults& faults) {
    const bool scheduled = state_ == State::Scheduled;
    if (end == RunEnd::Stopped) {
        // The flags come down only once the box has been closed.
        platform_.dialogs.message(progress::stopMessage(), MsgStyle::Stop);
        program_.StopReq = false;
    }
    program_.Playing = false;
    const bool reportFaults = end == RunEnd::Completed && faults.any();
    if (scheduled) {
        QString status = QStringLiteral("再生を完了しました。");
        QString titleLine = QStringLiteral("完了");
        if (end == RunEnd::Stopped) {
            status = QStringLiteral("再生を中断しました。");
            titleLine = QStringLiteral("中断");
        } else if (reportFaults) {
            status = progress::faultStatus(faults);
            titleLine = status;
        }
        title().ui.Sta->setText(titleLine);
        main_.setStatus(status);
    } else {
        main_.setStatus(QStringLiteral("再生待機中です。"));
    }
    main_.restoreCaption();
    if (scheduled) {
        title().hide();
    }
    if (scheduled && end == RunEnd::Completed && !main_.isOnScreen()) {
        // The user waiting away from the screen learns that the message has played, or why
        // not; one who stopped the run was there to see it.
        platform_.notifier.notify(reportFaults ? progress::faultStatus(faults)
                                               : QStringLiteral("メッセージを再生しました。"),
                                  message_.title());
    }
    if (reportFaults) {
        // Shown before the run lets go of the device and the tick, so that nothing starts
        // playing behind the box.
        platform_.dialogs.message(progress::faultMessage(faults), MsgStyle::Stop);
    }
    const bool gaveWay = state_ == State::TestGivingWay;
    state_ = State::Idle;
    platform_.awake.releaseScreen();
    if (!schedule_.Armed() && !gaveWay) {
        platform_.awake.releaseSleep();
    }
    if (gaveWay) {
        play(State::Scheduled);
    }
}

}  // namespace tw
