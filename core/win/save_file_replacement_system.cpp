#include "core/save_file_replacement_system.h"

#include <io.h>
#include <windows.h>

#include <QDateTime>
#include <QFileInfo>

namespace tw {

// A folder's files on Windows are the user's who may write the folder.
bool native::isOwnFileOlderThan(const QString& path, qint64 seconds) {
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink()) return false;
    return info.lastModified().toUTC().secsTo(QDateTime::currentDateTimeUtc()) > seconds;
}

// The new file inherits its folder's permissions, as every file saved there does; Windows has
// no owner or mode to carry over that the user could set.
void native::carryOwnerAndMode(const QString& /*oldPath*/, int /*fd*/) {}

// The files the program keeps to the user lie in the user's own folder (%LOCALAPPDATA%),
// which no one else may read; a new file there takes the folder's permissions.
std::optional<QString> native::restrictToOwner(int /*fd*/) {
    return std::nullopt;
}

std::optional<QString> native::flushToDisk(int fd) {
    // The C runtime gives the system's handle of a descriptor as an integer.
    auto* const handle =
        reinterpret_cast<HANDLE>(_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
    if (handle == INVALID_HANDLE_VALUE || FlushFileBuffers(handle) == 0) {
        return qt_error_string(static_cast<int>(GetLastError()));
    }
    return std::nullopt;
}

// Windows has no call that flushes a folder: the file system's journal keeps the rename.
void native::syncFolder(const QString& /*folder*/) {}

}  // namespace tw
