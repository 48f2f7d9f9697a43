#pragma once

#include "app/deferred_sound_device.h"

#include <QString>

#include <memory>

namespace tw {

// This system's real sound device, made when it is first needed (see DeferredSoundDevice).
std::unique_ptr<DeferredSoundDevice> makeSystemSound();

// Where a program in `programFolder` finds the module that holds its sound device, on a system
// that loads it (Linux): the one installed with it or, in its build folder, the one built there.
QString soundModulePath(const QString& programFolder);

}  // namespace tw
