#pragma once

#include "session/session_instance.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace tw {

// What the start-up takes from the system it runs on. The sequence itself is main()'s, the
// same on every system; each system's file holds only these calls.

// The command line as the user typed it.
QStringList commandLineArguments(int argc, char** argv);

// Prints the answer to --help, --version or a wrong option where the user can read it.
void writeCommandLineAnswer(const QString& text, bool toStandardError);

// Whatever has to be settled before the application object exists.
void prepareApplication();

// How this start meets the program that already serves the session.
std::unique_ptr<SessionInstance> sessionInstance();

}  // namespace tw
