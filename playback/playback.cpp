#include "playback/playback.h"

#include "app/main_window.h"
#include "playback/playback_run.h"
#include "playback/progress_texts.h"
#include "playback/title_window.h"
#include "settings/settei.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>

namespace tw {
namespace {

// The scheduled run shows its progress in the title window too, and in the main window's
// caption while that is minimised.
class ScheduledView final : public RunView {
public:
    ScheduledView(Main& main, Title& title) : main_(main), title_(title) {}

    void preparing(float percent) override {
        main_.Info->setText(progress::scheduledPreparing(percent));
        title_.Sta->setText(progress::titlePreparing(percent));
        if (main_.isMinimized()) {
            main_.setWindowTitle(QStringLiteral("再生準備中...  "));
        }
    }

    void refresh(int index, int entriesNow, const QString& totalText,
                 const PlayProgress& progress) override {
        main_.Info->setText(progress::mainRefresh(index, entriesNow, totalText, progress));
        title_.Sta->setText(progress::titleRefresh(totalText, progress));
        if (main_.isMinimized()) {
            main_.setWindowTitle(QStringLiteral("再生中...  "));
        }
    }

private:
    Main& main_;
    Title& title_;
};

class TestView final : public RunView {
public:
    explicit TestView(Main& main) : main_(main) {}

    void preparing(float percent) override {
        main_.Info->setText(progress::testPreparing(percent));
    }

    void refresh(int index, int entriesNow, const QString& totalText,
                 const PlayProgress& progress) override {
        main_.Info->setText(progress::mainRefresh(index, entriesNow, totalText, progress));
    }

private:
    Main& main_;
};

}  // namespace

Playback::Playback(ProgramState& state, Platform& platform, Main& main)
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
    Settei& settei = main_.settei();
    Title& window = title();

    window.centreOnScreen();
    window.Info->setText(settei.MsgTitle->text());
    window.Info2->setText(settei.NFrom->text() + QStringLiteral(" から ") + settei.NFor->text() +
                          QStringLiteral(" へ"));
    window.show();
    // The frame is known only once the window is shown the first time.
    window.centreOnScreen();

    ScheduledView view(main_, window);
    PlaybackRun run(state_, platform_, *settei.SList, view, nullptr);
    const RunEnd end = run.run();

    if (end == RunEnd::Stopped) {
        platform_.dialogs.message(progress::stopMessage(), MsgStyle::Stop);
        state_.StopReq = false;
        state_.Armed = false;
        state_.Playing = false;
        window.Sta->setText(QStringLiteral("中断"));
        main_.Info->setText(QStringLiteral("再生を中断しました。"));
    } else {
        state_.Armed = false;
        state_.Playing = false;
        window.Sta->setText(QStringLiteral("完了"));
        main_.Info->setText(QStringLiteral("再生を完了しました。"));
    }
    main_.setWindowTitle(Main::kCaption);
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
    Settei& settei = main_.settei();
    TestView view(main_);
    testRunning_ = true;
    PlaybackRun run(state_, platform_, *settei.SList, view, [this] { return scheduledWaiting_; });
    const RunEnd end = run.run();
    if (end == RunEnd::Stopped) {
        platform_.dialogs.message(progress::stopMessage(), MsgStyle::Stop);
        state_.StopReq = false;
        state_.Playing = false;
        main_.Info->setText(QStringLiteral("再生待機中です。"));
        main_.setWindowTitle(Main::kCaption);
    } else {
        main_.Info->setText(QStringLiteral("再生待機中です。"));
        state_.Playing = false;
    }
    testRunning_ = false;

    if (scheduledWaiting_) {
        scheduledWaiting_ = false;
        runScheduled();
    }
}

}  // namespace tw
