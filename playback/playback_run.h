#pragma once

#include "core/program_state.h"
#include "platform/platform.h"

#include <QString>
#include <functional>

namespace tw {

class MessageLink;

// Live progress of a play pass. Each reading takes the clock afresh, so two figures shown
// one after the other can differ in their last digits.
class PlayProgress {
public:
    PlayProgress(const Clock& clock, double start, const double& openTime, double totalValue)
        : clock_(clock), start_(start), openTime_(openTime), totalValue_(totalValue) {}

    // Seconds of sound played so far: the time since the pass began, less the time spent
    // opening files.
    float elapsed() const;
    // Per cent of the total text played so far; 0 while the total reads as zero.
    double percent() const;

private:
    const Clock& clock_;
    double start_;
    const double& openTime_;
    double totalValue_;
};

// What a run shows. The scheduled run and the test playback differ only here.
class RunView {
public:
    virtual ~RunView() = default;
    // After entry `index` of the preparation pass was opened; `percent` of the list is ready.
    virtual void preparing(float percent) = 0;
    // Every refresh of the play pass, while entry `index` plays.
    virtual void refresh(int index, int entriesNow, const QString& totalText,
                         const PlayProgress& progress) = 0;
};

enum class RunEnd {
    Completed,  // the last entry's time ran out
    Stopped,    // a stop request was taken; the stop path is the caller's
    Yielded,    // the caller asked to give way at a pump point
};

// The two passes of a playback: open every entry once to add up the lengths, then play the
// entries in order, each for the length the device reports, refreshing the progress at most
// every 0.1 s. Events are dispatched only at the pump points: after each entry of the
// preparation pass and after each refresh.
class PlaybackRun {
public:
    PlaybackRun(ProgramState& state, Platform& platform, const MessageLink& message, RunView& view,
                std::function<bool()> shouldYield);

    RunEnd run();

private:
    bool preparationPass();
    RunEnd playPass();
    void pump();

    ProgramState& state_;
    Platform& platform_;
    const MessageLink& message_;
    RunView& view_;
    std::function<bool()> shouldYield_;
    QString totalText_;
};

}  // namespace tw
