/*
 * Runs pactl and narrows its listing step by step: each later function calls the one before it and
 * removes entries, so every call takes a fresh snapshot.
 */
#include "audio/server_streams.h"

#include <QProcess>

namespace tw::test {

QStringList sinkInputs() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished(5000);
    QStringList inputs = QString::fromUtf8(pactl.readAllStandardOutput())
                             .split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts);
    // SkipEmptyParts drops only pieces of no length; one of mere white space would be counted as a
    // stream.
    inputs.removeIf([](const QString& input) { return input.trimmed().isEmpty(); });
    return inputs;
}

QStringList ourStreams() {
    QStringList ours = sinkInputs();
    ours.removeIf([](const QString& input) {
        return !input.contains(QStringLiteral("application.name = \"Tellwick\""));
    });
    return ours;
}

QStringList ourSoundingStreams() {
    QStringList sounding = ourStreams();
    sounding.removeIf(
        [](const QString& input) { return input.contains(QStringLiteral("Corked: yes")); });
    return sounding;
}

}  // namespace tw::test
