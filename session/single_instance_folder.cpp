#include "session/single_instance_folder.h"

#include "core/own_folder.h"

#include <unistd.h>
#include <QDir>
#include <cstdio>

namespace tw {

std::optional<QString> privateSocketFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) return runtime;

    // An existing folder is taken only as checked.
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("tellwick-%1").arg(::getuid()));
    (void)makeFolders(own);
    if (isPrivateFolder(own)) return own;
    std::fprintf(stderr,
                 "tellwick: %s is not a private folder of this user; files cannot be handed to "
                 "this program, which runs on its own\n",
                 qPrintable(own));
    return std::nullopt;
}

}  // namespace tw
