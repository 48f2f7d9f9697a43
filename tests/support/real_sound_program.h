#pragma once
// The whole program on the real clock, sound device and pump, with doubles for what would ask
// the user, show a screen of its own or reach the desktop: what a test of a run against a real
// sound server needs.

#include "app/program.h"
#include "app/system_platform.h"
#include "support/fake_dialogs.h"
#include "support/fake_keep_awake.h"
#include "support/fake_notifier.h"

namespace tw::test {

struct RealSoundProgram {
    FakeDialogs dialogs;
    FakeLauncher launcher;
    FakeScreen screen;
    FakeProgramEnd end;
    FakeKeepAwake awake;
    FakeNotifier notifier;
    SystemPlatform system{{.dialogs = &dialogs,
                           .launcher = &launcher,
                           .screen = &screen,
                           .end = &end,
                           .awake = &awake,
                           .notifier = &notifier}};
    Platform& platform = system.platform();
    Program program{platform};
};

}  // namespace tw::test
