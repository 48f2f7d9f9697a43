#include "platform/process_launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tw {

QString ProcessLauncher::findExecutable(const QString& name) const {
    return QStandardPaths::findExecutable(name);
}

bool ProcessLauncher::startDetached(const QString& program) {
    // The program is run directly, never through a shell, so nothing in its path is
    // interpreted.
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        return false;
    }
    return QProcess::startDetached(program, {});
}

}  // namespace tw
