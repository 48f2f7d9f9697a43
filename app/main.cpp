#include "app/japanese_translation.h"
#include "app/main_window.h"
#include "app/program_state.h"
#include "app/window_style.h"
#include "platform/application_pump.h"
#include "platform/process_launcher.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_screen.h"
#include "platform/system_clock.h"
#include "playback/wave_audio_device.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tellwick"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tellwick"));
    tw::installQtJapaneseTranslation(app);
    tw::installJapaneseFontSubstitutes();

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
    return QApplication::exec();
}
