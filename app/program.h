#pragma once

#include "core/message.h"
#include "core/program_state.h"
#include "core/schedule.h"
#include "platform/platform.h"
#include "playback/playback.h"
#include "playback/run_display.h"
#include "playlist/playlist_commands.h"
#include "scheduler/clock_tick.h"
#include "scheduler/tick_target.h"

#include <QObject>
#include <memory>

namespace tw {

class Main;
class Settei;
class Title;

// The program as it runs: the state every part shares, the message and its schedule, the
// three windows, the tick, the playbacks and the File menu's commands, and the wiring
// between them. The windows show the model and report what the user asks for; the tick
// starts the scheduled run, and the runs show themselves in the windows through this.
class Program final : public QObject, private TickTarget, private RunDisplay {
    Q_OBJECT

public:
    explicit Program(Platform& platform, QObject* parent = nullptr);
    ~Program() override;

    ProgramState& state() { return state_; }
    Message& message() { return message_; }
    Schedule& schedule() { return schedule_; }

    Main& main() { return *main_; }
    // The settings window, created hidden at its first use.
    Settei& settei();
    bool hasSettei() const { return settei_ != nullptr; }
    // The title window, created hidden at the first scheduled run.
    Title& title();

    ClockTick& tick() { return *tick_; }
    Playback& playback() { return *playback_; }
    PlaylistCommands& playlistCommands() { return *playlistCommands_; }

    // Whether a scheduled run or a test playback is going on, preparing or playing.
    bool runInProgress() const;

    // Shows the main window and starts the tick.
    void start();

private:
    void connectMain();
    void followSchedule();
    void showConfirmedSchedule();
    void endProgram();

    // TickTarget
    void showClockLine(const QString& text) override;
    void showStatus(const QString& text) override;
    bool scheduledRunInProgress() const override;
    void startScheduledRun() override;

    // RunDisplay
    void setStatus(const QString& text) override;
    void setRunStatus(const QString& text, const QString& spoken) override;
    bool mainMinimised() const override;
    bool userAtTheWindows() const override;
    void setRunCaption(const QString& caption) override;
    void restoreCaption() override;
    void showTitle(const QString& title, const QString& namesLine) override;
    void setTitleProgress(const QString& text, const QString& spoken) override;
    void setTitlePercent(double percent) override;
    void hideTitle() override;

    Platform& platform_;
    ProgramState state_;
    Message message_;
    Schedule schedule_;
    std::unique_ptr<Main> main_;
    std::unique_ptr<Settei> settei_;
    std::unique_ptr<Title> title_;
    std::unique_ptr<Playback> playback_;
    std::unique_ptr<PlaylistCommands> playlistCommands_;
    std::unique_ptr<ClockTick> tick_;
};

}  // namespace tw
