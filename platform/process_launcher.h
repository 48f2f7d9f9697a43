/*
 * Implements the launcher on Qt: QStandardPaths does the lookup, QProcess the detached start.
 */
#pragma once

#include "platform/launcher.h"

namespace tw {

class ProcessLauncher final : public Launcher {
public:
    QString findExecutable(const QString& name) const override;
    bool startDetached(const QString& program) override;
};

}  // namespace tw
