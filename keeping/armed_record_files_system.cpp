#include "keeping/armed_record_files_system.h"

#include "core/own_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

namespace tw {

QString native::recordFolderForThisUser() {
    return xdgFolder("XDG_STATE_HOME", QStringLiteral("/.local/state")) +
           QStringLiteral("/tellwick");
}

// The state folder is trusted with the message only when no one else can change what is in
// it: another user's folder, or one they may write to, could hand a message of theirs to the
// next start, or take the record's place with a link. Others are then shut out of it
// altogether.
std::optional<QString> native::makeRecordFolder(const QString& folder) {
    if (auto fault = makeFolders(folder)) return fault;
    if (auto distrust = folderDistrust(folder, OthersMay::ReadAndEnter)) {
        return *distrust +
               QStringLiteral("記録は、このユーザーだけが変えられるフォルダーにしか置きません。");
    }
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    // A folder that is private already is left alone: it may not be changeable at all.
    if (fd < 0 || ::fstat(fd, &info) != 0 ||
        ((info.st_mode & 077) != 0 && ::fchmod(fd, S_IRWXU) != 0)) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        return QStringLiteral("フォルダー %1 の許可を変えられません（%2）。")
            .arg(folder, qt_error_string(error));
    }
    ::close(fd);
    return std::nullopt;
}

std::optional<QString> native::recordFolderDistrust(const QString& folder) {
    return folderDistrust(folder, OthersMay::ReadAndEnter);
}

bool native::isLink(const QString& path) {
    return QFileInfo(path).isSymLink();
}

// The record was opened without following a link; what is checked is what was opened.
std::optional<QString> native::recordDistrust(const QFile& file) {
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0) {
        return QStringLiteral("ファイルを調べられません（%1）。").arg(qt_error_string(errno));
    }
    if (info.st_uid != ::getuid()) {
        return QStringLiteral("ファイルは、ほかのユーザー（UID %1）のものです。").arg(info.st_uid);
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return QStringLiteral("ファイルには、ほかのユーザーも書き込めます。");
    }
    return std::nullopt;
}

// rename(2) itself: QFile would copy the file where it cannot rename it, and block on a pipe
// left in the record's place.
bool native::renameFile(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

std::optional<QString> native::whyUnwritable(const QString& folder) {
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0) {
        return std::nullopt;
    }
    return qt_error_string(errno);
}

}  // namespace tw
