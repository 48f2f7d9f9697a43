#pragma once

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/keep_awake.h"
#include "platform/launcher.h"
#include "platform/notifier.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/sound_device.h"

namespace tw {

// Every platform interface the program uses, handed to the windows at construction.
// main() wires the real ones; tests wire their doubles.
struct Platform {
    Clock& clock;
    SoundDevice& sound;
    Dialogs& dialogs;
    Launcher& launcher;
    Screen& screen;
    EventPump& pump;
    ProgramEnd& end;
    KeepAwake& awake;
    Notifier& notifier;
};

}  // namespace tw
