#pragma once

#include "platform/dialogs.h"
#include "platform/program_end.h"
#include "playlist/playlist_dialog.h"

namespace tw {

class Message;
struct PListFault;

// The File menu's commands: open a play-list file, save the list to one, exit.
// A command that fails says why and changes nothing; a cancelled dialog ends it silently.
class PlaylistCommands {
public:
    PlaylistCommands(Message& message, Dialogs& dialogs, ProgramEnd& end);

    void open();
    // The open command with its file already chosen (a file handed to the running program):
    // the save question, then the file.
    void open(const QString& path);
    // Reads `path` and loads it as the open command does once its file is chosen; a file that
    // cannot be loaded gets the command's message and changes nothing.
    void load(const QString& path);
    void save();
    void exit();

private:
    // The save question of the open and exit commands; false when the command is to stop
    // there: the question was put away without an answer, or the save did not happen.
    bool offerToSave(const QString& question);
    // Asks for a file and writes the message to it; false when cancelled or failed.
    bool saveSteps();
    void showFault(const QString& heading, const QString& path, const PListFault& fault,
                   const QString& outcome);

    Message& message_;
    Dialogs& dialogs_;
    ProgramEnd& end_;
    PlaylistDialog playlistDialog_;
};

}  // namespace tw
