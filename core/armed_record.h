#pragma once

#include "core/plist_rec.h"
#include "core/schedule_setting.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

class QIODevice;

namespace tw {

class ReplacingFile;

// The schedule as it was confirmed, with the moment it comes due as an instant of the wall
// clock: the next start of the program, perhaps after a reboot, can only compare that.
// A countdown's time values are what was left of it when it was kept.
struct ArmedSchedule : ScheduleSetting {
    ArmedSchedule() = default;
    // Given as the record lists them: the setting's values, then the moment.
    ArmedSchedule(ScheduleOption chosen, qint16 zh, qint16 zm, qint16 zs, qint16 kh, qint16 km,
                  qint16 ks, QDateTime dueAt)
        : ScheduleSetting{chosen, zh, zm, zs, kh, km, ks}, due(std::move(dueAt)) {}
    ArmedSchedule(const ScheduleSetting& setting, QDateTime dueAt)
        : ScheduleSetting(setting), due(std::move(dueAt)) {}

    // For a clock time, the next time the clock shows it after the confirmation; for a
    // countdown, its deadline.
    QDateTime due;

    bool operator==(const ArmedSchedule&) const = default;
};

// A message armed and waiting, as it is kept on disk until it comes due: the play-list record
// (a file of this kind opens as a play list too), then its schedule.
struct ArmedRecord {
    PListRec message;
    ArmedSchedule schedule;
    // Its run had begun: an end during the run leaves the message to be played again whole.
    bool runBegun = false;
};

// The schedule follows the play-list record's 1003 texts: this line, then one JSON object
// on a line of its own, in UTF-8.
inline constexpr char kArmedScheduleMark[] = "Tellwick armed schedule 1\n";
// Far more than the schedule the program writes; a longer one is not read at all.
inline constexpr qint64 kLongestArmedSchedule = 4096;

// Why a kept record could not be written or read back.
struct ArmedRecordFault {
    enum class Kind {
        Message,           // the play-list part failed; `text` is its cause
        ScheduleMissing,   // the play-list part is not followed by a schedule
        ScheduleDamaged,   // the schedule is there but is not one the program writes
        FileFailed,        // the file could not be opened, read, written or replaced
    };

    Kind kind = Kind::FileFailed;
    QString text;  // the cause, one Japanese sentence
};

// The record's bytes; a text that the play-list format cannot hold leaves them empty.
std::optional<ArmedRecordFault> encodeArmedRecord(const ArmedRecord& record, QByteArray& bytes);
// Reads a whole record from the device's position; on a fault `record` is to be thrown away.
std::optional<ArmedRecordFault> readArmedRecord(QIODevice& in, ArmedRecord& record);
// Writes the record as the file's whole new contents, or leaves the file as it was.
std::optional<ArmedRecordFault> replaceArmedRecord(ReplacingFile& file, const ArmedRecord& record);

}  // namespace tw
