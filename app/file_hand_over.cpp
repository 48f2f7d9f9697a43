#include "app/file_hand_over.h"

#include "app/program.h"
#include "mainwindow/main_window.h"
#include "playlist/playlist_commands.h"
#include "session/launch_activation.h"
#include "settings/settei.h"

#include <QApplication>
#include <utility>

namespace tw {
namespace {

constexpr int kRetryMs = 200;

}  // namespace

FileHandOver::FileHandOver(Program& program) : program_(program) {
    retry_.setObjectName(QStringLiteral("handOverRetry"));
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &FileHandOver::serveWaiting);
}

void FileHandOver::openAtStart(const QString& path) {
    program_.playlistCommands().load(path);
}

void FileHandOver::handOver(const QString& path, const QString& startupId,
                            const QString& activationToken) {
    waiting_ = path;
    waitingTokens_ = LaunchTokens{startupId, activationToken};
    serveWaiting();
}

bool FileHandOver::busy() const {
    return QApplication::activeModalWidget() != nullptr || program_.state().Playing ||
           program_.playback().runInProgress();
}

void FileHandOver::serveWaiting() {
    // A request that arrives inside the open command's own boxes waits for them, then runs.
    while (waiting_) {
        if (busy()) {
            retry_.start();
            return;
        }
        const QString path = *std::exchange(waiting_, std::nullopt);
        const LaunchTokens tokens = std::exchange(waitingTokens_, LaunchTokens{});
        // The File menu is Main's: the settings window gives way to it as its own return
        // to Main does.
        if (program_.hasSettei() && program_.settei().isVisible()) {
            program_.settei().hide();
        }
        Main& main = program_.main();
        main.showMain();
        activateForLaunch(main, tokens);
        if (!path.isEmpty()) {
            program_.playlistCommands().open(path);
        }
    }
}

}  // namespace tw
