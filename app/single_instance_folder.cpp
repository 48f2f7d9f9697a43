/*
 * Chooses the folder for the local socket: the runtime folder when it passes the check, otherwise
 * one under the temporary path, created if absent and put through the same check.
 */
#include "app/single_instance_folder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace tw {

bool isPrivateFolder(const QString& path) {
    struct stat info {};
    // lstat looks at a link itself, so a link to a private folder fails the folder test below.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    // Mode 0700 & 077 gives 0 and passes; 0750 & 077 gives 050 and fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

std::optional<QString> privateSocketFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) return runtime;

    // mkdir never widens the mode it is given; an existing folder is taken only as checked.
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("tellwick-%1").arg(::getuid()));
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    if (isPrivateFolder(own)) return own;
    std::fprintf(stderr,
                 "tellwick: %s is not a private folder of this user; files cannot be handed to "
                 "this program, which runs on its own\n",
                 qPrintable(own));
    return std::nullopt;
}

}  // namespace tw
