#pragma once

#include <QObject>

namespace tw {

class KeepAwake;
class Message;
class Schedule;

// A message is armed from 確定 until its run is over: while its schedule waits, and from the
// moment it comes due until the run that plays it has ended, however it ended (a test
// playback it waits for included). While it is armed the machine is kept awake, and the
// keeper of the message's record hears of each change, so that the message is kept on disk
// for exactly as long. A test playback keeps the machine awake while it plays, too. Nothing
// else holds the machine awake or lets it go while the program runs.
class ArmedHold final : public QObject {
    Q_OBJECT

public:
    ArmedHold(const Schedule& schedule, const Message& message, KeepAwake& awake,
              QObject* parent = nullptr);

    // The playback's word: the schedule came due and its run is to play (after a test
    // playback has given way, perhaps); that run has ended.
    void scheduledRunDue();
    void scheduledRunEnded();
    // A run of either kind has begun or ceased to play.
    void playing(bool playing);

signals:
    void armedChanged(bool armed);

private:
    void follow();

    const Schedule& schedule_;
    const Message& message_;
    KeepAwake& awake_;
    bool runPending_ = false;
    bool playing_ = false;
    bool armed_ = false;
    bool sleepHeld_ = false;
};

}  // namespace tw
