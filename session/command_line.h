#pragma once

#include <QString>
#include <QStringList>

namespace tw {

// What the command line asks for. Qt's own options (-platform, -display, -style ...) are
// accepted and left for QApplication; they are not shown in the usage.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };

    Action action = Action::Run;
    // The play-list file to open, made absolute, or empty.
    QString file;
    // Why the command line was refused, one line in each language.
    QString problem;
};

CommandLine parseCommandLine(const QStringList& arguments, const QString& workingDirectory);

// "Tellwick 1.0".
QString versionText();

// The usage in Japanese and English, ending in a line break.
QString usageText();

// What the program prints and the status it ends with, for the actions other than Run.
struct CommandLineAnswer {
    QString text;
    bool toStandardError = false;
    int exitStatus = 0;
};
CommandLineAnswer answerFor(const CommandLine& line);

}  // namespace tw
