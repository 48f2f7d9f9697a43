#pragma once

#include "core/message.h"
#include "core/program_state.h"
#include "core/schedule.h"
#include "platform/platform.h"
#include "playback/playback.h"
#include "playback/user_presence.h"
#include "playlist/playlist_commands.h"
#include "scheduler/clock_tick.h"

#include <QObject>
#include <memory>

namespace tw {

class Main;
class Settei;
class Title;

// The program as it runs: the state every part shares, the message and its schedule, the
// three windows, the tick, the playbacks and the File menu's commands, and the wiring
// between them. The windows show the model and report what the user asks for; the tick
// starts the scheduled run of the playbacks, and the tick and the runs say what happens to
// the windows, which show it.
class Program final : public QObject, private UserPresence {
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

    // Shows the main window and starts the tick.
    void start();

private:
    void connectMain();
    void followSchedule();
    void showConfirmedSchedule();
    void endProgram();

    // Main on the screen, or the settings window in its place.
    bool userAtTheWindows() const override;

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
