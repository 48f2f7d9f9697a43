#include "app/desktop_setup.h"
#include "app/main_window.h"
#include "audio/wave_audio_device.h"
#include "core/code_page_932.h"
#include "core/program_state.h"
#include "platform/application_pump.h"
#include "platform/process_launcher.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_screen.h"
#include "platform/system_clock.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tw::setUpJapaneseDesktop(app);

    tw::SystemClock clock;
    tw::WaveAudioDevice sound;
    tw::QtDialogs dialogs;
    tw::ProcessLauncher launcher;
    tw::QtScreen screen;
    tw::ApplicationPump pump;
    tw::ImmediateProgramEnd end;
    tw::Platform platform{clock, sound, dialogs, launcher, screen, pump, end};

    tw::ProgramState state;
    tw::Main mainWindow(state, platform);
    mainWindow.show();
    mainWindow.startClock();

    // Without Microsoft's code page 932 no play-list file can be read or written correctly;
    // the program still runs, and the file commands refuse with their own message.
    if (const QString problem = tw::codePage932Problem(); !problem.isEmpty()) {
        std::fprintf(stderr, "tellwick: %s\n", qPrintable(problem));
        dialogs.message(problem, tw::MsgStyle::Stop);
    }
    return QApplication::exec();
}
