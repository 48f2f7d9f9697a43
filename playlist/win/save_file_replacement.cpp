#include "playlist/save_file_replacement.h"

#include "core/plist_format.h"
#include "core/regular_file.h"

#include <io.h>
#include <windows.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tw {
namespace {

constexpr qint64 kLeftoverAgeSeconds = 60;

}  // namespace

void removeSaveLeftovers(const QString& folder) {
    const QDir dir(folder);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QStringList names =
        dir.entryList({QStringLiteral("*.twl.??????")},
                      QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isSaveLeftoverName(name)) continue;
        const QFileInfo info(dir.filePath(name));
        // A folder's files on Windows are the user's who may write the folder.
        if (!info.isFile() || info.isSymLink()) continue;
        if (info.lastModified().toUTC().secsTo(now) <= kLeftoverAgeSeconds) continue;
        // What a save writes is a whole play list; anything else is someone else's file.
        QFile leftover;
        PListRec record;
        if (openRegularFile(info.filePath(), leftover) || readPList(leftover, record)) continue;
        leftover.close();
        QFile::remove(info.filePath());
    }
}

bool SaveFileReplacement::open() {
    // The new file would be renamed over a device or a folder's junction and take its place.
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

bool SaveFileReplacement::restrictToOwner() {
    // The files the program keeps to the user lie in the user's own folder (%LOCALAPPDATA%),
    // which no one else may read; a new file there takes the folder's permissions.
    return true;
}

void SaveFileReplacement::takeOwnerAndMode() {
    // The new file inherits its folder's permissions, as every file saved there does; Windows
    // has no owner or mode to carry over that the user could set.
}

bool SaveFileReplacement::flush() {
    if (!file_.flush()) return false;
    // Some file systems report a full disk only once the data has to be stored.
    // The C runtime gives the system's handle of a descriptor as an integer.
    auto* const handle =
        reinterpret_cast<HANDLE>(_get_osfhandle(file_.handle()));  // NOLINT(performance-no-int-to-ptr)
    if (handle == INVALID_HANDLE_VALUE || FlushFileBuffers(handle) == 0) {
        error_ = qt_error_string(static_cast<int>(GetLastError()));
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
