#include "app/armed_message_keeper.h"
#include "app/command_line.h"
#include "app/desktop_setup.h"
#include "app/file_hand_over.h"
#include "app/program.h"
#include "app/program_ends.h"
#include "app/system_platform.h"
#include "app/win/pipe_single_instance.h"
#include "app/win/windows_armed_record.h"
#include "core/code_page_932.h"
#include "platform/application_pump.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <cstdio>

namespace {

// The command line as the user typed it: argv holds it in the ANSI code page, which loses
// every character outside it.
QStringList wideArguments() {
    QStringList arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 0; i < count; ++i) {
        arguments << QString::fromWCharArray(wide[i]);
    }
    LocalFree(static_cast<void*>(wide));
    return arguments;
}

// A windowed program has no standard output of its own; started from a console, --help and
// --version write to that console.
void writeAnswer(const QString& text, bool toStandardError) {
    FILE* stream = toStandardError ? stderr : stdout;
    const DWORD which = toStandardError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    const HANDLE handle = GetStdHandle(which);
    if ((handle == nullptr || handle == INVALID_HANDLE_VALUE) &&
        AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
        stream = std::freopen("CONOUT$", "w", stream);
    }
    if (stream != nullptr) {
        std::fputs(text.toLocal8Bit().constData(), stream);
        std::fflush(stream);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version answer before any window exists.
    const tw::CommandLine line = tw::parseCommandLine(wideArguments(), QDir::currentPath());
    if (line.action != tw::CommandLine::Action::Run) {
        const tw::CommandLineAnswer answer = tw::answerFor(line);
        writeAnswer(answer.text, answer.toStandardError);
        return answer.exitStatus;
    }

    QApplication app(argc, argv);

    tw::PipeSingleInstance instance;
    const tw::PipeSingleInstance::Role role = instance.claim(line.file);
    if (role == tw::PipeSingleInstance::Role::HandedOver) {
        return 0;
    }

    tw::setUpJapaneseDesktop(app);

    tw::ImmediateProgramEnd immediateEnd;
    // An armed message is kept on disk until an end the user chooses; every other end (a
    // logoff, a shutdown, a crash) leaves it for the next start.
    tw::WindowsArmedRecord keptRecord = tw::WindowsArmedRecord::forThisUser();
    tw::UserProgramEnd end(keptRecord, immediateEnd);
    tw::SystemPlatform system({.end = &end});
    tw::Platform& platform = system.platform();
    QObject::connect(&app, &QGuiApplication::commitDataRequest,
                     [&end](QSessionManager&) { end.sessionEnds(); });
    const tw::EndSignals endSignals([&](int) {
        platform.sound.close();
        platform.awake.releaseScreen();
        platform.awake.releaseSleep();
        immediateEnd.endNow();
    });

    tw::Program program(platform);
    tw::ArmedMessageKeeper keeper(program.message(), program.schedule(), keptRecord, platform);
    tw::FileHandOver handOver(program);
    QObject::connect(&instance, &tw::PipeSingleInstance::openRequested, &handOver,
                     &tw::FileHandOver::handOver);
    program.start();

    if (const QString problem = tw::codePage932Problem(); !problem.isEmpty()) {
        std::fprintf(stderr, "tellwick: %s\n", problem.toLocal8Bit().constData());
        platform.dialogs.message(problem, tw::MsgStyle::Stop);
    }

    // Only the program that serves the session looks, so that no second one brings the same
    // message back.
    if (role == tw::PipeSingleInstance::Role::First && tw::codePage932Available()) {
        keeper.offerKeptMessage();
    }

    if (!line.file.isEmpty()) {
        handOver.openAtStart(line.file);
    }
    return QApplication::exec();
}
