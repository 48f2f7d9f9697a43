#pragma once

#include "core/armed_record.h"

#include <QString>
#include <optional>

namespace tw {

// Where an armed message waits out an end of the program that nobody chose (a logout, a
// shutdown, a crash), together with what brings the program back at the next login.
class ArmedRecordStore {
public:
    virtual ~ArmedRecordStore() = default;

    // Where the record lies, for the messages that name it.
    virtual QString path() const = 0;
    // Keeps `record` in place of any earlier one, whole or not at all.
    virtual std::optional<ArmedRecordFault> keep(const ArmedRecord& record) = 0;
    // The record goes, and with it the way back at login; nothing to do when none is kept.
    virtual void forget() = 0;
    // The kept record in `record`, or nothing there when none is kept; a fault when one is
    // there and cannot be read.
    virtual std::optional<ArmedRecordFault> read(std::optional<ArmedRecord>& record) = 0;
    // Puts a record that could not be read out of the way under a name of its own, so that
    // it is neither read again nor lost: that name, or nothing when it could not be moved.
    virtual std::optional<QString> moveAside() = 0;
    // Why the kept record can be neither replaced nor removed, so that it will come back at
    // every start whatever is answered (a Japanese clause, without its full stop), or nothing
    // when it can be, or when none is kept.
    virtual std::optional<QString> whyUnchangeable() const { return std::nullopt; }
};

}  // namespace tw
