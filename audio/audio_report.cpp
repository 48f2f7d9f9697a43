/*
 * Builds one line from a failure's subject and reason and writes it to standard error in the
 * locale's encoding.
 */
#include "audio/audio_report.h"

#include <cstdio>

namespace tw::audio {

namespace {

void writeLine(const QString& line) {
    const QByteArray bytes = line.toLocal8Bit();
    std::fprintf(stderr, "tellwick: %s\n", bytes.constData());
    std::fflush(stderr);
}

}  // namespace

void reportFileProblem(const QString& path, const QString& reason) {
    if (path.isEmpty()) {
        writeLine(QStringLiteral("sound file (no name given): %1").arg(reason));
    } else {
        // Both values go in through one arg() call, so a "%2" inside the path stays as it is.
        writeLine(QStringLiteral("sound file \"%1\": %2").arg(path, reason));
    }
}

void reportOutputProblem(const QString& reason) {
    writeLine(QStringLiteral("sound output: %1").arg(reason));
}

}  // namespace tw::audio
