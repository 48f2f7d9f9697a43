#include "app/program.h"

#include "core/schedule_text.h"
#include "mainwindow/main_window.h"
#include "playback/playback.h"
#include "playlist/playlist_commands.h"
#include "scheduler/clock_tick.h"
#include "settings/settei.h"
#include "title/title_window.h"

namespace tw {

Program::Program(Platform& platform, QObject* parent)
    : QObject(parent),
      platform_(platform),
      main_(std::make_unique<Main>(state_, platform_)),
      playback_(std::make_unique<Playback>(
          state_, message_, schedule_, platform_, *main_,
          [this]() -> TitleDisplay& { return title(); }, static_cast<UserPresence&>(*this))),
      playlistCommands_(
          std::make_unique<PlaylistCommands>(message_, platform_.dialogs, platform_.end)),
      tick_(std::make_unique<ClockTick>(schedule_, platform_.clock, *main_, *playback_,
                                        platform_.dialogs)) {
    connectMain();
    followSchedule();
    // Each text cut to its limit beeps once, whichever way it came in.
    connect(&message_, &Message::textCut, this, [this] { platform_.dialogs.beep(); });
}

Program::~Program() = default;

void Program::start() {
    main_->show();
    tick_->start();
}

Settei& Program::settei() {
    // Created and connected once; later calls return the same window, so its signals are never
    // connected twice.
    if (!settei_) {
        settei_ = std::make_unique<Settei>(state_, message_, schedule_, platform_);
        connect(settei_.get(), &Settei::backToMain, main_.get(), &Main::showMain);
        connect(settei_.get(), &Settei::waitMinimised, main_.get(), &Main::showMainMinimised);
    }
    return *settei_;
}

Title& Program::title() {
    if (!title_) {
        title_ = std::make_unique<Title>(state_, platform_.screen);
    }
    return *title_;
}

void Program::connectMain() {
    Main* window = main_.get();
    PlaylistCommands* commands = playlistCommands_.get();
    connect(window, &Main::openRequested, this, [commands] { commands->open(); });
    connect(window, &Main::saveRequested, this, [commands] { commands->save(); });
    connect(window, &Main::exitRequested, this, [commands] { commands->exit(); });
    // settei() runs only when the signal comes, so the window is not created before it is asked
    // for.
    connect(window, &Main::settingsRequested, this, [this] { settei().show(); });
    connect(window, &Main::testPlaybackRequested, this, [this] { playback_->test(); });
    connect(window, &Main::closing, this, &Program::endProgram);
}

// Sound and both awake holds are given up before endNow, which comes last because the program may
// not continue after it.
void Program::endProgram() {
    platform_.sound.close();
    platform_.awake.releaseScreen();
    platform_.awake.releaseSleep();
    platform_.end.endNow();
}

void Program::followSchedule() {
    connect(&schedule_, &Schedule::confirmed, this, &Program::showConfirmedSchedule);
    connect(&schedule_, &Schedule::restored, this, [this] {
        if (schedule_.Armed()) showConfirmedSchedule();
    });
    // The tick follows the option chosen while armed, and so does the play-time line.
    connect(&schedule_, &Schedule::optionChosen, this, [this] {
        if (schedule_.Armed()) showConfirmedSchedule();
    });
    connect(&schedule_, &Schedule::countdownStepped, this, [this] {
        main_->updatePlayTime(countdownCaption(schedule_.KH(), schedule_.KM(), schedule_.KS()));
    });
}

void Program::showConfirmedSchedule() {
    const PlayTimeLine line = playTimeLine(schedule_.fields());
    main_->setPlayTime(line.label, line.time);
}

bool Program::userAtTheWindows() const {
    // Settei takes Main's place while it is open: Main hides behind it.
    const bool shown = main_->isOnScreen() ||
                       (settei_ && settei_->isVisible() && !settei_->isMinimized());
    // Where no window is ever said to be minimised, a window on the screen may lie under
    // others: only the program's being the active one says that the user is at it.
    return shown && (platform_.screen.reportsMinimised() || platform_.screen.programActive());
}

}  // namespace tw
