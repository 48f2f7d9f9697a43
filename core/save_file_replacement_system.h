#pragma once

#include <QString>
#include <optional>

// The system's own calls behind core/save_file_replacement.cpp, one file a system:
// core/save_file_replacement_system.cpp (POSIX) and
// core/win/save_file_replacement_system.cpp (Windows).
namespace tw::native {

// A regular file of this user's own (not a link to one), last written more than `seconds` ago.
bool isOwnFileOlderThan(const QString& path, qint64 seconds);

// Gives the new file open as `fd` the owner, group and mode of the file at `oldPath`, wherever
// the user may set them; nothing when there is no old file.
void carryOwnerAndMode(const QString& oldPath, int fd);

// Makes the file open as `fd` readable and writable by its owner alone; the cause when it
// cannot be.
std::optional<QString> restrictToOwner(int fd);

// Waits until what was written to `fd` is on the disk; the cause when it could not be stored.
std::optional<QString> flushToDisk(int fd);

// Waits until the names in `folder`, a rename's among them, are on the disk.
void syncFolder(const QString& folder);

}  // namespace tw::native
