#pragma once

#include "core/regular_file.h"

#include <QString>
#include <optional>

// The system's own calls behind core/regular_file.cpp, one file a system:
// core/regular_file_system.cpp (POSIX) and core/win/regular_file_system.cpp (Windows).
namespace tw::native {

// Closes a descriptor that the program owns.
void closeDescriptor(int fd);

// Opens `path` for reading without ever waiting on it, and keeps it only when it is a regular
// file: its descriptor in `out`, reading as any descriptor does; else the fault.
std::optional<OpenFault> openRegularDescriptor(const QString& path, FileDescriptor& out);

}  // namespace tw::native
