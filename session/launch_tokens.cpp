#include "session/launch_tokens.h"

#include <QByteArray>

namespace tw {
namespace {

struct ReadAtLoad {
    QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    QByteArray activationToken = qgetenv("XDG_ACTIVATION_TOKEN");
};

// Filled before main() runs, and so before QApplication.
const ReadAtLoad readAtLoad;

}  // namespace

LaunchTokens launchTokensOfThisStart() {
    return {QString::fromLocal8Bit(readAtLoad.startupId),
            QString::fromLocal8Bit(readAtLoad.activationToken)};
}

}  // namespace tw
