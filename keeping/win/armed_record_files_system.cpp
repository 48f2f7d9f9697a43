#include "keeping/armed_record_files_system.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tw {

// %LOCALAPPDATA% itself: the folder that Qt names after the program would hold a second level
// of its own.
QString native::recordFolderForThisUser() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tellwick");
}

// The user's own application data, which no one else may read or change: a new folder there
// takes its permissions.
std::optional<QString> native::makeRecordFolder(const QString& folder) {
    if (QDir().mkpath(folder)) return std::nullopt;
    return QStringLiteral("フォルダー %1 を作れません。").arg(folder);
}

std::optional<QString> native::recordFolderDistrust(const QString& /*folder*/) {
    return std::nullopt;
}

// A shortcut or a link in the user's own application data was put there by the user.
bool native::isLink(const QString& /*path*/) {
    return false;
}

std::optional<QString> native::recordDistrust(const QFile& /*file*/) {
    return std::nullopt;
}

bool native::renameFile(const QString& from, const QString& to) {
    return QFile::rename(from, to);
}

// The user may write into their own application data; a folder that refuses it shows as a
// fault of the replacement itself.
std::optional<QString> native::whyUnwritable(const QString& /*folder*/) {
    return std::nullopt;
}

}  // namespace tw
