#pragma once

// The seams whose real implementations differ from system to system, as this one has them; the
// build puts this folder on the include path of the Linux program (platform/win/ holds the
// Windows one).
#include "platform/dbus_keep_awake.h"
#include "platform/dbus_notifier.h"

namespace tw {

using NativeKeepAwake = DBusKeepAwake;
using NativeNotifier = DBusNotifier;

}  // namespace tw
