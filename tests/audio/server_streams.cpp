/*
 * Asks the sound server about its playback streams through the pactl tool, in two ways. The free
 * functions take a snapshot, each narrowing the list of the one before: all streams, the
 * program's, those not corked. SinkInputEvents keeps a subscription running and counts from its
 * lines, so it also notices streams that come and go between snapshots. Its start has to succeed
 * first, and its counts move only when update runs.
 */
#include "audio/server_streams.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace tw::test {

// A pactl that fails or prints nothing within five seconds gives an empty list, the same as a
// server without streams.
QStringList sinkInputs() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished(5000);
    QStringList inputs = QString::fromUtf8(pactl.readAllStandardOutput())
                             .split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts);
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

SinkInputEvents::SinkInputEvents() = default;

SinkInputEvents::~SinkInputEvents() {
    // The subscription does not end by itself, so it is killed and then waited for.
    pactl_.kill();
    pactl_.waitForFinished(2000);
}

bool SinkInputEvents::start() {
    pactl_.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
    if (!pactl_.waitForStarted(5000)) return false;
    // A change of the sink's volume, made and undone, is the sign that events come through.
    const QString sink = qEnvironmentVariable("TELLWICK_SINK", QStringLiteral("@DEFAULT_SINK@"));
    // Repeated because a change made before the subscription is in place goes unreported.
    for (int attempt = 0; attempt < 50 && lines_ == 0; ++attempt) {
        QProcess::execute(QStringLiteral("pactl"),
                          {QStringLiteral("set-sink-volume"), sink, QStringLiteral("99%")});
        QProcess::execute(QStringLiteral("pactl"),
                          {QStringLiteral("set-sink-volume"), sink, QStringLiteral("100%")});
        pactl_.waitForReadyRead(100);
        update();
    }
    return lines_ > 0;
}

void SinkInputEvents::update() {
    // Reads until a wait of 1 ms brings nothing more.
    while (pactl_.bytesAvailable() > 0 || pactl_.waitForReadyRead(1)) {
        pending_ += pactl_.readAllStandardOutput();
    }
    static const QRegularExpression event(
        QStringLiteral("^Event '(new|remove)' on sink-input #(\\d+)"));
    qsizetype end = 0;
    // A line still without its end stays in pending_ for the next call.
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending_.left(end));
        pending_.remove(0, end + 1);
        // Counts lines of every kind, as start waits for volume events.
        ++lines_;
        const QRegularExpressionMatch match = event.match(line);
        if (!match.hasMatch()) continue;
        if (match.captured(1) == QStringLiteral("new")) {
            ++made_;
            present_.insert(match.captured(2));
            mostAtOnce_ = std::max(mostAtOnce_, int(present_.size()));
        } else {
            // Removing a stream that was there before the watching began changes nothing.
            present_.remove(match.captured(2));
        }
    }
}

}  // namespace tw::test
