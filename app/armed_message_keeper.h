#pragma once

#include <QObject>

namespace tw {

class ArmedRecordStore;
class Message;
class Schedule;
struct Platform;

// Keeps the armed message on disk from 確定 until its schedule is spent (its run ended, or
// it was declined), so that an end nobody chose loses nothing; and at start brings back what
// such an end left behind, when the user wants it.
class ArmedMessageKeeper final : public QObject {
    Q_OBJECT

public:
    ArmedMessageKeeper(Message& message, Schedule& schedule, ArmedRecordStore& store,
                       Platform& platform, QObject* parent = nullptr);

    // At start, in the program that serves the session: asks about a kept message, then arms
    // it again as it was confirmed, or loads it alone when its moment has passed.
    void offerKeptMessage();

private:
    void keep();

    Message& message_;
    Schedule& schedule_;
    ArmedRecordStore& store_;
    Platform& platform_;
};

}  // namespace tw
