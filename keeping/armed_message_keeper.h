#pragma once

#include "core/armed_record.h"

#include <QObject>

class QTimer;

namespace tw {

class ArmedRecordStore;
class Message;
class Playback;
class Schedule;
struct Platform;

// Keeps the armed message on disk from 確定 until its schedule is spent (its run ended, or
// it was declined), so that an end nobody chose loses nothing; and at start brings back what
// such an end left behind, when the user wants it. While the message waits, the record
// follows what would play: an edit of the list, the texts or the option reaches it within a
// quarter of a second. Once the run has begun, the record says so, and stays until the run
// has ended.
class ArmedMessageKeeper final : public QObject {
    Q_OBJECT

public:
    ArmedMessageKeeper(Message& message, Schedule& schedule, Playback& playback,
                       ArmedRecordStore& store, Platform& platform, QObject* parent = nullptr);

    // At start, in the program that serves the session: asks about a kept message, then arms
    // it again as it was confirmed, loads it alone when its moment has passed, or plays it
    // whole at once when its run was cut short.
    void offerKeptMessage();

    // Writes at once an edit that is still waiting for its quarter of a second, before an end
    // that keeps the message.
    void keepPendingEdits();

private:
    void keep(bool confirmation);
    void followEdit();
    void runDue();
    std::optional<ArmedRecordFault> write(bool runBegun);

    Message& message_;
    Schedule& schedule_;
    Playback& playback_;
    ArmedRecordStore& store_;
    Platform& platform_;
    // Gathers the edits of a quarter of a second into one write.
    QTimer* pendingEdits_;
    // The schedule as last kept, with the moment it comes due.
    ArmedSchedule kept_;
    // A scheduled run is due or playing, and the record says so.
    bool runPending_ = false;
    // The schedule is being armed again from the record kept on disk, which keeps it already.
    bool armingFromRecord_ = false;
    // The last write failed and was reported; the next edit's failure is not reported again.
    bool lastWriteFailed_ = false;
};

}  // namespace tw
