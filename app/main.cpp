#include "app/desktop_setup.h"
#include "app/file_hand_over.h"
#include "app/program.h"
#include "app/system_platform.h"
#include "app/system_start.h"
#include "core/code_page_932.h"
#include "core/schedule.h"
#include "keeping/armed_message_keeper.h"
#include "keeping/armed_record_files.h"
#include "platform/immediate_program_end.h"
#include "session/command_line.h"
#include "session/program_ends.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <cstdio>

int main(int argc, char** argv) {
    // --help and --version answer before anything needs a display or a sound server.
    const tw::CommandLine line =
        tw::parseCommandLine(tw::commandLineArguments(argc, argv), QDir::currentPath());
    if (line.action != tw::CommandLine::Action::Run) {
        const tw::CommandLineAnswer answer = tw::answerFor(line);
        tw::writeCommandLineAnswer(answer.text, answer.toStandardError);
        return answer.exitStatus;
    }

    tw::prepareApplication();
    QApplication app(argc, argv);

    const std::unique_ptr<tw::SessionInstance> instance = tw::sessionInstance();
    const tw::SessionInstance::Role role = instance->claim(line.file);
    if (role == tw::SessionInstance::Role::HandedOver) {
        return 0;
    }

    tw::setUpJapaneseDesktop(app);

    tw::ImmediateProgramEnd immediateEnd;
    // An armed message is kept on disk until an end the user chooses; every other end (a
    // logout, a shutdown, a crash) leaves it for the next start.
    tw::ArmedRecordFiles keptRecord = tw::ArmedRecordFiles::forThisUser();
    tw::UserProgramEnd end(keptRecord, immediateEnd);
    tw::SystemPlatform system({.end = &end});
    tw::Platform& platform = system.platform();

    tw::Program program(platform);
    // The sound is made ready when a message is armed: its run then waits for nothing.
    QObject::connect(&program.schedule(), &tw::Schedule::armedChanged, &program,
                     [&system](bool armed) {
                         if (armed) system.prepareSound();
                     });
    tw::ArmedMessageKeeper keeper(program.message(), program.schedule(), program.playback(),
                                  keptRecord, platform);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &keeper, [&](QSessionManager&) {
        end.sessionEnds();
        keeper.keepPendingEdits();
    });
    const tw::EndSignals endSignals([&](int) {
        keeper.keepPendingEdits();
        platform.sound.close();
        platform.awake.releaseScreen();
        platform.awake.releaseSleep();
        immediateEnd.endNow();
    });
    tw::FileHandOver handOver(program);
    QObject::connect(instance.get(), &tw::SessionInstance::openRequested, &handOver,
                     &tw::FileHandOver::handOver);
    program.start();

    // Without Microsoft's code page 932 no play-list file can be read or written correctly;
    // the program still runs, and the file commands refuse with their own message.
    if (const QString problem = tw::codePage932Problem(); !problem.isEmpty()) {
        std::fprintf(stderr, "tellwick: %s\n", qPrintable(problem));
        platform.dialogs.message(problem, tw::MsgStyle::Stop);
    }

    // Only the program that serves the session looks, so that no second one brings the same
    // message back; without the code page the record cannot be read and is left for later.
    if (role == tw::SessionInstance::Role::First && tw::codePage932Available()) {
        keeper.offerKeptMessage();
    }

    if (!line.file.isEmpty()) {
        handOver.openAtStart(line.file);
    }
    return QApplication::exec();
}
