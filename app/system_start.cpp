/*
 * Supplies the start-up calls on a system with D-Bus: command-line text in the local 8-bit
 * encoding, settings made before QApplication, and the session's instance.
 */
#include "app/system_start.h"

#include "app/session_platform.h"
#include "session/single_instance.h"
#include "session/single_instance_folder.h"
#include "window/paints_over_connection.h"

#include <QDBusConnection>
#include <cstdio>

namespace tw {

QStringList commandLineArguments(int argc, char** argv) {
    QStringList arguments;
    // Starts at 0, so the program's own name stays the first entry.
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

void writeCommandLineAnswer(const QString& text, bool toStandardError) {
    // fputs adds no line break; the text must bring its own.
    std::fputs(text.toLocal8Bit().constData(), toStandardError ? stderr : stdout);
}

void prepareApplication() {
    // QApplication reads QT_QPA_PLATFORM during construction; setting it later has no effect.
    choosePlatformForSession();
    sendPaintsOverTheConnection();
}

std::unique_ptr<SessionInstance> sessionInstance() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // The private folder is looked for (and made) only where the bus cannot serve.
    return std::make_unique<SingleInstance>(
        bus, bus.isConnected() ? std::nullopt : privateSocketFolder());
}

}  // namespace tw
