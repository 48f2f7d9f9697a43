#include "core/save_file_replacement.h"

#include "core/regular_file.h"
#include "core/save_file_replacement_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tw {
namespace {

constexpr qint64 kLeftoverAgeSeconds = 60;

}  // namespace

void syncFolderOf(const QString& path) {
    native::syncFolder(QFileInfo(path).absolutePath());
}

void removeSaveLeftovers(const QString& folder) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*.twl.??????")},
                      QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isSaveLeftoverName(name)) continue;
        const QString path = dir.filePath(name);
        if (!native::isOwnFileOlderThan(path, kLeftoverAgeSeconds)) continue;
        // What a save writes is a whole play list; anything else is someone else's file.
        QFile leftover;
        PListRec record;
        if (openRegularFile(path, leftover) || readPList(leftover, record)) continue;
        // Closed first: Windows removes no file that is open.
        leftover.close();
        QFile::remove(path);
    }
}

bool SaveFileReplacement::open() {
    // The new file would be renamed over a pipe, a device node or a folder's junction and
    // take its place.
    const QFileInfo existing(file_.fileName());
    if (existing.exists() && !existing.isFile()) {
        error_ = kNotRegularFile;
        return false;
    }
    removeSaveLeftovers(existing.absolutePath());
    if (!file_.open(QIODevice::WriteOnly)) return false;
    native::carryOwnerAndMode(file_.fileName(), file_.handle());
    return true;
}

bool SaveFileReplacement::restrictToOwner() {
    if (auto fault = native::restrictToOwner(file_.handle())) {
        error_ = *fault;
        return false;
    }
    return true;
}

bool SaveFileReplacement::flush() {
    if (!file_.flush()) return false;
    // Some file systems report a full disk only once the data has to be stored.
    if (auto fault = native::flushToDisk(file_.handle())) {
        error_ = *fault;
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
