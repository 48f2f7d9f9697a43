#include "core/save_file_replacement_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <ctime>

namespace tw {

bool native::isOwnFileOlderThan(const QString& path, qint64 seconds) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return false;
    return ::time(nullptr) - info.st_mtime > seconds;
}

void native::carryOwnerAndMode(const QString& oldPath, int fd) {
    struct stat old {};
    if (::stat(QFile::encodeName(oldPath).constData(), &old) != 0) return;  // new
    struct stat fresh {};
    if (::fstat(fd, &fresh) != 0) return;
    // Only root may give a file away; an owner may still hand it to a group of theirs.
    if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && fresh.st_gid != old.st_gid &&
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // The new file stays the user's own; that is all they could have made it.
    }
    // Set after the owner, which may clear bits; the set-id bits are never carried over.
    if (::fchmod(fd, old.st_mode & 0777) != 0) {
        // Our own new file; nothing is lost if its mode stays the usual one.
    }
}

std::optional<QString> native::restrictToOwner(int fd) {
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) return qt_error_string(errno);
    return std::nullopt;
}

std::optional<QString> native::flushToDisk(int fd) {
    if (::fsync(fd) != 0) return qt_error_string(errno);
    return std::nullopt;
}

void native::syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace tw
