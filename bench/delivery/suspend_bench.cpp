/*
 * Times how long a PulseAudio sink takes to fall asleep after playback, by loading the
 * suspend-on-idle module, playing, and listening to the server's events. One watch lives through
 * the rounds and holds the clock and the two event times, which each trial clears and then reads
 * back. A round makes four trials in turn: one file by the program, the same by paplay, a whole
 * run, and paplay over the files. Its figures are kept only when all four saw the sink sleep. The
 * watch takes in events only while the Qt event loop runs, so the trials wait by running that
 * loop.
 */
#include "bench/delivery/suspend_bench.h"

#include "platform/sound_device.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace tw::bench {
namespace {

// Given to the module as its idle timeout and also used to size the wait in `trial`: 1 * 1000 +
// 5000 gives 6000 ms.
constexpr int kSuspendTimeoutSeconds = 1;

// Blocks for up to 5 s and gives standard output alone, so a command that fails with a message on
// standard error reads as an empty string.
QString pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool sinkSuspended() {
    const QString sink = qEnvironmentVariable("TELLWICK_SINK");
    for (const QString& line : pactl({QStringLiteral("list"), QStringLiteral("sinks"),
                                      QStringLiteral("short")})
                                   .split(QLatin1Char('\n'))) {
        // The short list has one line per sink with its state in it; the first line containing the
        // name decides. A sink that is not listed counts as awake.
        if (line.contains(sink)) return line.contains(QStringLiteral("SUSPENDED"));
    }
    return false;
}

// The server's sink and stream events as `pactl subscribe` reports them, timed on arrival
// (the event loop runs while they come): when the last stream went, and when the sink was
// found suspended after it.
class SinkWatch {
public:
    SinkWatch() {
        QObject::connect(&subscribe_, &QProcess::readyReadStandardOutput, &subscribe_,
                         [this] { read(); });
        // The subscription runs until it is killed, and the clock starts once, so times from
        // different trials share one zero.
        subscribe_.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
        subscribe_.waitForStarted(5000);
        clock_.start();
    }
    ~SinkWatch() {
        // `pactl subscribe` does not end by itself; waiting after the kill lets the process be
        // gone before its QProcess is destroyed.
        subscribe_.kill();
        subscribe_.waitForFinished(2000);
    }
    SinkWatch(const SinkWatch&) = delete;
    SinkWatch& operator=(const SinkWatch&) = delete;

    double nowMs() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }
    void reset() {
        streamGoneMs.reset();
        suspendedMs.reset();
    }
    // The two times differ in kind: a later stream's removal overwrites the first, while the first
    // suspension seen stays until `reset`.
    std::optional<double> streamGoneMs;
    std::optional<double> suspendedMs;

private:
    void read() {
        // One signal may bring several lines or part of one; an unfinished line stays buffered for
        // the next signal.
        while (subscribe_.canReadLine()) {
            const QByteArray line = subscribe_.readLine();
            if (line.contains("'remove' on sink-input")) streamGoneMs = nowMs();
            // The event says only that the sink changed, not how, so its state is asked for.
            // Checking `suspendedMs` first spares a pactl process once the time is known.
            if (line.contains("'change' on sink #") && !suspendedMs && sinkSuspended()) {
                suspendedMs = nowMs();
            }
        }
    }

    QProcess subscribe_;
    QElapsedTimer clock_;
};

// Returns the same way whether `done` came true or the time ran out, so callers that care must
// check for themselves.
void runEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

// Takes a copy because it sorts. For 900, 1300, 1000 and 1100 the middle pair is 1000 and 1100,
// giving 1050.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Trial {
    double afterSoundMs = 0;   // the sink suspended, after the end of the file's sound
    double afterStreamMs = 0;  // the sink suspended, after the stream went
    double suspendedMs = 0;    // when, on the watch's clock
};

// Plays the file once by `play`, which starts it and returns at once, and waits for the sink
// to be suspended again; nothing when it was not.
std::optional<Trial> trial(SinkWatch& watch, int lengthMs, const std::function<void()>& play,
                           const std::function<bool()>& over) {
    // The sink is asleep before: the trial sees it wake and sleep again.
    runEventsUntil([] { return sinkSuspended(); }, 10000);
    // Clears the previous trial's times, which would otherwise satisfy the wait below at once.
    watch.reset();
    const double startMs = watch.nowMs();
    play();
    runEventsUntil(over, lengthMs + 10000);
    runEventsUntil([&] { return watch.suspendedMs.has_value(); },
                   kSuspendTimeoutSeconds * 1000 + 5000);
    if (!watch.suspendedMs || !watch.streamGoneMs) return std::nullopt;
    // With a start at 2000, a length of 3000, the stream gone at 5050 and the sink suspended at
    // 6100, this gives 1100 after the sound and 1050 after the stream.
    return Trial{*watch.suspendedMs - startMs - lengthMs, *watch.suspendedMs - *watch.streamGoneMs,
                 *watch.suspendedMs};
}

}  // namespace

void reportSuspend(SoundDevice& sound, const std::function<bool()>& runNow,
                   const QStringList& files, int lengthMs, int rounds) {
    // `files` must not be empty, and `lengthMs` must be the length of this first file.
    const QString& file = files.front();
    const QString module =
        pactl({QStringLiteral("load-module"), QStringLiteral("module-suspend-on-idle"),
               QStringLiteral("timeout=%1").arg(kSuspendTimeoutSeconds)});
    // On success pactl prints the new module's index, which is kept for unloading it at the end.
    if (module.isEmpty()) {
        std::printf("Sink suspended after the sound: the server has no suspend-on-idle module\n");
        return;
    }
    std::vector<double> oursSound, oursStream, paplaySound, paplayStream, oursRun, paplayRun;
    {
        SinkWatch watch;
        for (int round = 0; round < rounds; ++round) {
            // The program: the file played as a run plays its last one, closed once heard out.
            bool closed = false;
            const std::optional<Trial> ours = trial(
                watch, lengthMs,
                [&] {
                    sound.close();
                    sound.setFileName(file);
                    sound.open();
                    sound.play();
                    closed = false;
                },
                [&] {
                    // Polled by the event loop: the first call to find the sound over closes the
                    // device, and later ones only report it.
                    if (!closed && !sound.sounding()) {
                        sound.close();
                        closed = true;
                    }
                    return closed;
                });
            QProcess paplay;
            const std::optional<Trial> theirs = trial(
                watch, lengthMs,
                [&] {
                    paplay.setStandardOutputFile(QProcess::nullDevice());
                    paplay.start(QStringLiteral("paplay"), {file});
                },
                [&] { return paplay.state() == QProcess::NotRunning; });
            if (!ours || !theirs) {
                std::printf("Sink suspended after the sound: the sink was not seen to sleep\n");
                break;
            }
            // A whole run, and paplay once per file: from the player's end.
            double endedMs = 0;
            // `runNow` returns when the run has ended, so there is nothing left to wait for: the
            // length is 0 and `over` is true. Only `suspendedMs` of this trial is used.
            const std::optional<Trial> run = trial(
                watch, 0,
                [&] {
                    runNow();
                    endedMs = watch.nowMs();
                },
                [] { return true; });
            // Copied because the next trial writes its own end into `endedMs`.
            const double runEndedMs = endedMs;
            const std::optional<Trial> paplays = trial(
                watch, 0,
                [&] {
                    for (const QString& each : files) {
                        paplay.start(QStringLiteral("paplay"), {each});
                        // `start` leaves the NotRunning state at once, so this waits for the file
                        // to end before the next one starts.
                        runEventsUntil([&] { return paplay.state() == QProcess::NotRunning; },
                                       lengthMs + 10000);
                    }
                    endedMs = watch.nowMs();
                },
                [] { return true; });
            if (!run || !paplays) {
                std::printf("Sink suspended after a run: the sink was not seen to sleep\n");
                break;
            }
            // Pushed together after the last check, so all six lists have the same length and a
            // failed round leaves nothing behind.
            oursRun.push_back(run->suspendedMs - runEndedMs);
            paplayRun.push_back(paplays->suspendedMs - endedMs);
            oursSound.push_back(ours->afterSoundMs);
            oursStream.push_back(ours->afterStreamMs);
            paplaySound.push_back(theirs->afterSoundMs);
            paplayStream.push_back(theirs->afterStreamMs);
        }
    }
    // Failed rounds break rather than return, so the module is unloaded for them too, after the
    // watch has gone with its block.
    pactl({QStringLiteral("unload-module"), module});
    if (oursSound.empty()) return;
    // The last figure is the difference of the two medians; below 0, the sink slept sooner after
    // the program than after paplay.
    std::printf(
        "Sink suspended after a file's sound is over (suspend-on-idle, timeout %d s; median of "
        "%zu): tellwick %.0f ms after the sound's end (%.0f ms after its stream went), paplay "
        "%.0f ms (%.0f ms); tellwick - paplay %.0f ms (target at most 0)\n",
        kSuspendTimeoutSeconds, oursSound.size(), median(oursSound), median(oursStream),
        median(paplaySound), median(paplayStream), median(oursSound) - median(paplaySound));
    std::printf(
        "  after a scheduled run of %lld files: tellwick %.0f ms after the run's end, paplay "
        "once per file %.0f ms after its last one ended\n",
        static_cast<long long>(files.size()), median(oursRun), median(paplayRun));
    std::fflush(stdout);
}

}  // namespace tw::bench
