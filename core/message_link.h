#pragma once

#include <QString>
#include <QStringList>

namespace tw {

struct PListRec;

// The two ways a schedule is set: a clock time, or a countdown from the moment of 確定.
enum class ScheduleOption { ClockTime, Countdown };

// The message as the settings window holds it, for the parts that play, schedule and save
// it. The window's controls stay the live store; this reads and loads them.
class MessageLink {
public:
    virtual ~MessageLink() = default;

    // The play list, in order.
    virtual QStringList entries() const = 0;
    virtual int entryCount() const = 0;
    // Entry `index`; entries may go at a pump point, and a missing one reads as empty.
    virtual QString entry(int index) const = 0;

    virtual QString messageTitle() const = 0;
    virtual QString recipient() const = 0;
    virtual QString sender() const = 0;
    virtual ScheduleOption chosenSchedule() const = 0;

    // Shows a loaded record: its entries, none selected, and its three texts, each cut to
    // its field's limit.
    virtual void loadRecord(const PListRec& record) = 0;
};

}  // namespace tw
