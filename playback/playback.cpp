#include "playback/playback.h"

#include "core/message.h"
#include "core/schedule.h"
#include "playback/playback_run.h"
#include "playback/progress_texts.h"
#include "playback/run_display.h"
#include "playback/title_display.h"
#include "playback/user_presence.h"

#include <cmath>
#include <optional>

namespace tw {
namespace {

// A screen reader is told the percentage done in whole steps, at most once every five seconds
// of the run, besides the end: more would go unspoken (Orca speaks a progress bar once every
// ten seconds by default), and each value told costs the reader some thirty questions, each
// of which wakes the play pass. A reader that asks in between finds the current percentage.
constexpr double kPercentToldEvery = 5.0;

// The scheduled run shows its progress in the title window too, and in the main window's
// caption while that is minimised.
class ScheduledView final : public RunView {
public:
    ScheduledView(RunDisplay& main, TitleDisplay& title) : main_(main), title_(title) {}

    void preparing(float percent) override {
        // The percentage of the preparation is shown, not told: the progress value is that
        // of the message played.
        main_.setStatus(progress::scheduledPreparing(percent),
                        progress::scheduledPreparingSpoken());
        title_.showProgress(progress::titlePreparing(percent), progress::titlePreparingSpoken());
        if (main_.isMinimised()) {
            main_.setRunCaption(QStringLiteral("再生準備中...  "));
        }
    }

    void refresh(int index, int entriesNow, const QString& totalText,
                 const PlayProgress& progress) override {
        main_.setStatus(progress::mainRefresh(index, entriesNow, totalText, progress),
                        progress::mainRefreshSpoken(index, entriesNow));
        title_.showProgress(progress::titleRefresh(totalText, progress),
                            progress::titleRefreshSpoken());
        tellPercent(progress);
        if (main_.isMinimised()) {
            main_.setRunCaption(QStringLiteral("再生中...  "));
        }
    }

private:
    void tellPercent(const PlayProgress& progress) {
        const double percent = std::floor(progress.percent());
        const double at = progress.elapsed();
        // A reader that asks between the values told finds that of the last refresh.
        title_.showPercent(percent);
        // The play pass's first refresh tells its opening value, the program's first run's
        // too, whatever a run before told: after the preparation's announcement, which a value
        // told as the window comes up would have a reader pass over.
        if (told_ && percent == told_->percent) return;
        if (told_ && at - told_->at < kPercentToldEvery && percent < 100) return;
        title_.tellPercent();
        told_ = Told{percent, at};
    }

    struct Told {
        double percent = 0;
        double at = 0;
    };

    RunDisplay& main_;
    TitleDisplay& title_;
    // The value last told, and when (the run's time played); nothing before the first refresh.
    // The run alone paces what a reader is told.
    std::optional<Told> told_;
};

class TestView final : public RunView {
public:
    explicit TestView(RunDisplay& main) : main_(main) {}

    void preparing(float percent) override {
        main_.setStatus(progress::testPreparing(percent), progress::testPreparingSpoken());
    }

    void refresh(int index, int entriesNow, const QString& totalText,
                 const PlayProgress& progress) override {
        main_.setStatus(progress::mainRefresh(index, entriesNow, totalText, progress),
                        progress::mainRefreshSpoken(index, entriesNow));
    }

private:
    RunDisplay& main_;
};

}  // namespace

Playback::Playback(ProgramState& state, const Message& message, Schedule& schedule,
                   Platform& platform, RunDisplay& main, std::function<TitleDisplay&()> title,
                   const UserPresence& presence)
    : program_(state),
      message_(message),
      schedule_(schedule),
      platform_(platform),
      main_(main),
      title_(std::move(title)),
      presence_(presence),
      armed_(schedule, message, platform.awake) {}

void Playback::scheduled() {
    armed_.scheduledRunDue();
    emit scheduledRunDue();
    // The schedule is spent the moment it comes due: a confirmation made while the run plays
    // arms a new one, which the run's end leaves alone.
    schedule_.spend();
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

void Playback::play(State kind) {
    state_ = kind;
    const QString messageTitle = message_.title();
    armed_.playing(true);
    platform_.awake.holdScreen(messageTitle);
    std::unique_ptr<RunView> view;
    if (kind == State::Scheduled) {
        TitleDisplay& title = title_();
        title.showForRun(messageTitle, message_.sender() + QStringLiteral(" から ") +
                                           message_.recipient() + QStringLiteral(" へ"));
        view = std::make_unique<ScheduledView>(main_, title);
    } else {
        view = std::make_unique<TestView>(main_);
    }
    PlaybackRun run(program_, platform_.clock, platform_.pump, platform_.sound, message_, *view,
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
        title_().showProgress(titleLine, titleLine);
        main_.setStatus(status);
    } else {
        main_.setStatus(QStringLiteral("再生待機中です。"));
    }
    main_.restoreCaption();
    if (scheduled) {
        title_().endRun();
    }
    if (scheduled && end == RunEnd::Completed && !presence_.userAtTheWindows()) {
        // The user waiting away from the screen learns that the message has played, or why
        // not; one who stopped the run was there to see it.
        platform_.notifier.notify(
            reportFaults ? progress::faultStatus(faults) : QStringLiteral("メッセージを再生しました。"),
            message_.title(), reportFaults ? Notifier::Urgency::Critical : Notifier::Urgency::Normal);
    }
    if (reportFaults) {
        // Shown before the run lets go of the device and the tick, so that nothing starts
        // playing behind the box.
        platform_.dialogs.message(progress::faultMessage(faults), MsgStyle::Stop);
    }
    const bool gaveWay = state_ == State::TestGivingWay;
    state_ = State::Idle;
    platform_.awake.releaseScreen();
    armed_.playing(false);
    if (scheduled) {
        armed_.scheduledRunEnded();
        emit scheduledRunEnded();
    }
    if (gaveWay) {
        play(State::Scheduled);
    }
}

}  // namespace tw
