#pragma once

// The seams whose real implementations differ from system to system, as Windows has them; the
// build puts this folder on the include path of the Windows program (platform/linux/ holds the
// Linux one).
#include "platform/win/tray_notifier.h"
#include "platform/win/windows_keep_awake.h"

namespace tw {

using NativeKeepAwake = WindowsKeepAwake;
using NativeNotifier = TrayNotifier;

}  // namespace tw
