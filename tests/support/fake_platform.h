#pragma once

#include "platform/platform.h"
#include "support/fake_clock.h"
#include "support/fake_dialogs.h"
#include "support/fake_keep_awake.h"
#include "support/fake_notifier.h"
#include "support/fake_sound_device.h"

namespace tw::test {

// Every double in one place, with the Platform that hands them to the windows.
struct FakePlatform {
    FakeClock clock;
    FakeSoundDevice sound;
    FakeDialogs dialogs;
    FakeLauncher launcher;
    FakeScreen screen;
    FakePump pump{clock};
    FakeProgramEnd end;
    FakeKeepAwake awake;
    FakeNotifier notifier;
    Platform platform{clock, sound, dialogs, launcher, screen, pump, end, awake, notifier};
};

}  // namespace tw::test
