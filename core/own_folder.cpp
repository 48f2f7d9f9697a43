#include "core/own_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <cerrno>

namespace tw {
namespace {

QString systemError(int error) {
    return qt_error_string(error);
}

// A folder just made gets its mode through its own descriptor: the name may have been
// swapped for a link in between, in a parent others may write to.
std::optional<QString> restrictMadeFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || ::fchmod(fd, S_IRWXU) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        return QStringLiteral("フォルダー %1 の許可を変えられません（%2）。")
            .arg(path, systemError(error));
    }
    ::close(fd);
    return std::nullopt;
}

}  // namespace

QString xdgFolder(const char* variable, const QString& fallback) {
    const QString set = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(set) ? set : QDir::homePath() + fallback;
}

std::optional<QString> folderDistrust(const QString& path, OthersMay allowed) {
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return QStringLiteral("フォルダー %1 を調べられません（%2）。")
            .arg(path, systemError(path.isEmpty() ? ENOENT : errno));
    }
    if (S_ISLNK(info.st_mode)) {
        return QStringLiteral("%1 はフォルダーではなく、シンボリックリンクです。").arg(path);
    }
    if (!S_ISDIR(info.st_mode)) return QStringLiteral("%1 はフォルダーではありません。").arg(path);
    if (info.st_uid != ::getuid()) {
        return QStringLiteral("フォルダー %1 は、ほかのユーザー（UID %2）のものです。")
            .arg(path)
            .arg(info.st_uid);
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return QStringLiteral("フォルダー %1 には、ほかのユーザーも書き込めます。").arg(path);
    }
    if (allowed == OthersMay::Nothing && (info.st_mode & 077) != 0) {
        return QStringLiteral("フォルダー %1 には、ほかのユーザーも入れます。").arg(path);
    }
    return std::nullopt;
}

bool isPrivateFolder(const QString& path) {
    return !folderDistrust(path, OthersMay::Nothing);
}

std::optional<QString> makeFolders(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    // Each folder on the way from the root, made where it is missing: QDir::mkpath would give
    // each of them the mode the umask leaves, which may let anyone write there.
    qsizetype slash = 0;
    while (slash >= 0) {
        slash = absolute.indexOf(u'/', slash + 1);
        const QString folder = slash < 0 ? absolute : absolute.first(slash);
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0) {
            if (auto fault = restrictMadeFolder(folder)) return fault;
        } else if (errno != EEXIST) {
            return QStringLiteral("フォルダー %1 を作れません（%2）。").arg(folder, systemError(errno));
        }
    }
    return std::nullopt;
}

}  // namespace tw
