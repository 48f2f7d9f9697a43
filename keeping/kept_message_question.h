#pragma once

#include "core/armed_record.h"

namespace tw {

class ArmedRecordStore;
class Clock;
class Dialogs;

// What the user chose at start for a message that was still waiting when the program last
// ended without their choosing.
struct KeptMessageAnswer {
    enum class Action {
        StartEmpty,  // nothing kept, or the user said No (the record is forgotten then)
        WaitAgain,   // arm `record` as it was confirmed
        LoadOnly,    // its moment passed meanwhile: load the message, arm nothing (the
                     // record is forgotten then)
        PlayAgain,   // its run was cut short: load the message and play it whole at once
    };

    Action action = Action::StartEmpty;
    ArmedRecord record;
};

// Looks for a kept record and asks what to do with it (a style-36 box naming the title and
// the moment; it says when the moment has already passed, or when the message was playing as
// the program ended, and then offers to play it whole at once). A record that cannot be read is
// reported with its path and cause (style 16) and moved aside. After No, the record goes, and
// so it does after Yes when the moment has passed by the time of the answer: the message is
// then only loaded. A box put away without an answer leaves it for the next start.
KeptMessageAnswer askAboutKeptMessage(ArmedRecordStore& store, Dialogs& dialogs,
                                      const Clock& clock);

}  // namespace tw
