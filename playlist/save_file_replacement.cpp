#include "playlist/save_file_replacement.h"

#include "core/regular_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <ctime>

namespace tw {
namespace {

constexpr time_t kLeftoverAgeSeconds = 60;

}  // namespace

void removeSaveLeftovers(const QString& folder) {
    const QDir dir(folder);
    const time_t now = ::time(nullptr);
    const QStringList names =
        dir.entryList({QStringLiteral("*.twl.??????")},
                      QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isSaveLeftoverName(name)) continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (now - info.st_mtime <= kLeftoverAgeSeconds) continue;
        // What a save writes is a whole play list; anything else is someone else's file.
        QFile leftover;
        PListRec record;
        if (openRegularFile(dir.filePath(name), leftover) || readPList(leftover, record)) continue;
        ::unlink(path.constData());
    }
}

bool SaveFileReplacement::open() {
    // The new file would be renamed over a pipe or a device node and take its place.
    const QFileInfo existing(file_.fileName());
    if (existing.exists() && !existing.isFile()) {
        error_ = kNotRegularFile;
        return false;
    }
    removeSaveLeftovers(existing.absolutePath());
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
