#include "app/system_start.h"

#include "session/win/pipe_single_instance.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>

namespace tw {

// argv holds the command line in the ANSI code page, which loses every character outside it;
// the wide command line holds it as the user typed it.
QStringList commandLineArguments(int /*argc*/, char** /*argv*/) {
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
void writeCommandLineAnswer(const QString& text, bool toStandardError) {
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

// Windows has one window system: nothing to choose.
void prepareApplication() {}

std::unique_ptr<SessionInstance> sessionInstance() {
    return std::make_unique<PipeSingleInstance>();
}

}  // namespace tw
