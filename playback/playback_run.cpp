#include "playback/playback_run.h"

#include "core/four_char_text.h"
#include "core/message.h"
#include "core/number_text.h"

#include <algorithm>

namespace tw {
namespace {

constexpr double kRefreshInterval = 0.1;
// Sleeping up to a refresh lands just past it, since a refresh needs strictly more than
// the interval.
constexpr double kPastRefresh = 0.0005;
// The shortest rest, so that rounding can never leave the loop waiting for no time at all.
constexpr double kShortestRest = 0.0002;
// A rest that overran by more than this means the process stood still (stopped, starved or
// suspended): the sound, which this process feeds, stood still with it.
constexpr double kStall = 0.25;
// Once the last entry's time is up, how often the run asks whether its sound has been heard
// out, and how long it waits for that at most. The sound output gives up on a server that
// stands still within about 2 s of the sound's end and says so; past the limit the sound is
// another's (a preview started at a pump point) or the output cannot tell.
constexpr double kPlayOutPoll = 0.01;
constexpr double kPlayOutLimit = 4.0;

}  // namespace

float PlayProgress::elapsed() const {
    return static_cast<float>((clock_.monotonicSeconds() - start_) - silentTime_);
}

double PlayProgress::percent() const {
    const double played = elapsed();
    if (totalValue_ == 0.0) {
        return 0.0;
    }
    // Lengths reported in the play pass may exceed those added up before it, and a total text
    // cut to four characters reads less than the total.
    return std::min(played / totalValue_ * 100.0, 100.0);
}

PlaybackRun::PlaybackRun(ProgramState& state, Clock& clock, EventPump& pump, SoundDevice& sound,
                         const Message& message, RunView& view, std::function<bool()> shouldYield)
    : state_(state),
      clock_(clock),
      pump_(pump),
      sound_(sound),
      message_(message),
      view_(view),
      shouldYield_(std::move(shouldYield)) {}

RunEnd PlaybackRun::run() {
    if (!preparationPass()) {
        return RunEnd::Yielded;
    }
    return playPass();
}

void PlaybackRun::pump() {
    pump_.pump();
}

bool PlaybackRun::preparationPass() {
    SoundDevice& snd = sound_;
    double total = 0;
    const int entries = message_.entryCount();
    for (int i = 0; i < entries; ++i) {
        snd.close();
        snd.setFileName(message_.entry(i));
        snd.open();
        const float percent = 100.0f * (static_cast<float>(i + 1) / static_cast<float>(entries));
        view_.preparing(percent);
        total += static_cast<double>(snd.length()) / 1000.0;
        pump();
        if (shouldYield_ && shouldYield_()) {
            return false;
        }
    }
    totalText_ = entries > 0 ? fourCharText(total) : QString();
    return true;
}

void PlaybackRun::noteFault(const QString& entry) {
    switch (sound_.fault()) {
        case SoundFault::None:
            break;
        case SoundFault::File:
            // An entry deleted at a pump point reads as empty; that is no fault of a file.
            if (!entry.isEmpty() && !faults_.files.contains(entry)) faults_.files << entry;
            break;
        case SoundFault::Output:
            faults_.output = true;
            break;
    }
}

RunEnd PlaybackRun::playPass() {
    SoundDevice& snd = sound_;
    const Clock& clock = clock_;
    const double start = clock.monotonicSeconds();
    // Time of the pass in which nothing sounded: opening files, and stalls.
    double silentTime = 0;
    // Only what is done during this pass stops it.
    state_.StopReq = false;
    state_.Playing = true;
    const PlayProgress progress(clock, start, silentTime, leadingValue(totalText_));

    // Refreshes are spaced over the whole pass, so that entries shorter than the interval
    // still let events through.
    double lastRefresh = start;
    const int entries = message_.entryCount();
    QString entry;
    for (int i = 0; i < entries; ++i) {
        const double t0 = clock.monotonicSeconds();
        entry = message_.entry(i);
        snd.close();
        snd.setFileName(entry);
        snd.open();
        snd.play();
        silentTime += clock.monotonicSeconds() - t0;
        noteFault(entry);

        double entryStart = clock.monotonicSeconds();
        for (;;) {
            const double length = static_cast<double>(snd.length()) / 1000.0;
            const double now = clock.monotonicSeconds();
            if (now - entryStart >= length) {
                break;
            }
            if (state_.StopReq) {
                return RunEnd::Stopped;
            }
            if (now - lastRefresh > kRefreshInterval) {
                view_.refresh(i, message_.entryCount(), totalText_, progress);
                pump();
                lastRefresh = clock.monotonicSeconds();
                if (shouldYield_ && shouldYield_()) {
                    return RunEnd::Yielded;
                }
                continue;
            }
            // The loop rests until the file's end or the next refresh, whichever comes first,
            // answering events as they come; one of them may raise a stop request or change
            // the device, which the loop checks again as it wakes.
            const double untilEnd = entryStart + length - now;
            const double untilRefresh = lastRefresh + kRefreshInterval + kPastRefresh - now;
            const double rest = std::max(kShortestRest, std::min(untilEnd, untilRefresh));
            const double overrun = pump_.waitForEvents(rest) - rest;
            if (overrun > kStall) {
                // The rest of the entry is still to be heard, and the time stood still is not
                // played time.
                entryStart += overrun;
                silentTime += overrun;
            }
        }
        // A server that ended the stream part way shows only now.
        noteFault(entry);
    }
    if (entries == 0) return RunEnd::Completed;
    return playOut(entry, lastRefresh);
}

// The clock says that the last entry has had its time; the message has been delivered only
// once the sound server has played out what it was given. A server that stands still
// meanwhile (stopped, hung) keeps the sound from being heard, and the output reports it.
RunEnd PlaybackRun::playOut(const QString& lastEntry, double& lastRefresh) {
    SoundDevice& snd = sound_;
    const Clock& clock = clock_;
    const double until = clock.monotonicSeconds() + kPlayOutLimit;
    while (snd.sounding()) {
        const double now = clock.monotonicSeconds();
        if (now >= until) break;
        if (state_.StopReq) {
            return RunEnd::Stopped;
        }
        // The progress has reached its end and stays so; events still go through.
        if (now - lastRefresh > kRefreshInterval) {
            pump();
            lastRefresh = clock.monotonicSeconds();
            if (shouldYield_ && shouldYield_()) {
                return RunEnd::Yielded;
            }
            continue;
        }
        (void)pump_.waitForEvents(kPlayOutPoll);
    }
    noteFault(lastEntry);
    return RunEnd::Completed;
}

}  // namespace tw
