#include "playlist/save_file_replacement.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace tw {

bool SaveFileReplacement::open() {
    // The new file would be renamed over a pipe or a device node and take its place.
    const QFileInfo existing(file_.fileName());
    if (existing.exists() && !existing.isFile()) {
        error_ = kNotRegularFile;
        return false;
    }
    if (!file_.open(QIODevice::WriteOnly)) return false;
    takeOwnerAndMode();
    return true;
}

void SaveFileReplacement::takeOwnerAndMode() {
    struct stat old {};
    if (::stat(QFile::encodeName(file_.fileName()).constData(), &old) != 0) return;  // new
    const int fd = file_.handle();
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

bool SaveFileReplacement::restrictToOwner() {
    if (::fchmod(file_.handle(), S_IRUSR | S_IWUSR) != 0) {
        error_ = qt_error_string(errno);
        return false;
    }
    return true;
}

bool SaveFileReplacement::flush() {
    if (!file_.flush()) return false;
    // Some file systems report a full disk only once the data has to be stored.
    if (::fsync(file_.handle()) != 0) {
        error_ = qt_error_string(errno);
        return false;
    }
    return true;
}

bool SaveFileReplacement::failed() const {
    return !error_.isEmpty() || file_.error() != QFileDevice::NoError;
}

QString SaveFileReplacement::errorString() const {
    return error_.isEmpty() ? file_.errorString() : error_;
}

}  // namespace tw
