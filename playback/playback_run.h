#pragma once

#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/sound_device.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tw {

class Message;

// Live progress of a play pass. Each reading takes the clock afresh, so two figures shown
// one after the other can differ in their last digits.
class PlayProgress {
public:
    PlayProgress(const Clock& clock, double start, const double& silentTime, double totalValue)
        : clock_(clock), start_(start), silentTime_(silentTime), totalValue_(totalValue) {}

    // Seconds of sound played so far: the time since the pass began, less the time spent
    // opening files and the time the process stood stalled.
    float elapsed() const;
    // Per cent of the total text played so far, at most 100; 0 while the total reads as zero.
    double percent() const;

private:
    const Clock& clock_;
    double start_;
    const double& silentTime_;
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
    Completed,  // the last entry's time ran out, and its sound was heard out or is known lost
    Stopped,    // a stop request was taken; the stop path is the caller's
    Yielded,    // the caller asked to give way at a pump point
};

// What of a play pass could not be heard.
struct RunFaults {
    QStringList files;    // entries that could not be opened or played, each named once
    bool output = false;  // the sound output could not be reached or gave up

    bool any() const { return output || !files.isEmpty(); }
};

// The two passes of a playback: open every entry once to add up the lengths, then play the
// entries in order, each for the length the device reports, refreshing the progress every
// 0.1 s of the pass, whatever the entries' lengths. Events are dispatched at the pump points,
// after each entry of the preparation pass and after each refresh, and as they come while the
// play pass rests between refreshes. The play pass
// raises `Playing`; the caller's ending lowers it.
class PlaybackRun {
public:
    PlaybackRun(ProgramState& state, Clock& clock, EventPump& pump, SoundDevice& sound,
                const Message& message, RunView& view, std::function<bool()> shouldYield);

    RunEnd run();
    // What the play pass could not sound, as far as it went.
    const RunFaults& faults() const { return faults_; }

private:
    bool preparationPass();
    RunEnd playPass();
    RunEnd playOut(const QString& lastEntry, double& lastRefresh);
    void pump();
    void noteFault(const QString& entry);

    ProgramState& state_;
    Clock& clock_;
    EventPump& pump_;
    SoundDevice& sound_;
    const Message& message_;
    RunView& view_;
    std::function<bool()> shouldYield_;
    QString totalText_;
    RunFaults faults_;
};

}  // namespace tw
