#include "app/file_hand_over.h"

#include "app/main_window.h"
#include "playlist/playlist_commands.h"
#include "settings/settei.h"

#include <QApplication>
#include <utility>

namespace tw {
namespace {

constexpr int kRetryMs = 200;

}  // namespace

FileHandOver::FileHandOver(Main& main, ProgramState& state) : main_(main), state_(state) {
    retry_.setObjectName(QStringLiteral("handOverRetry"));
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &FileHandOver::serveWaiting);
}

void FileHandOver::openAtStart(const QString& path) {
    main_.playlistCommands().load(path);
}

void FileHandOver::handOver(const QString& path) {
    waiting_ = path;
    serveWaiting();
}

bool FileHandOver::busy() const {
    return QApplication::activeModalWidget() != nullptr || state_.Playing ||
           main_.runInProgress();
}

void FileHandOver::serveWaiting() {
    // A request that arrives inside the open command's own boxes waits for them, then runs.
    while (waiting_) {
        if (busy()) {
            retry_.start();
            return;
        }
        const QString path = *std::exchange(waiting_, std::nullopt);
        // The File menu is Main's: the settings window gives way to it as its own return
        // to Main does.
        if (main_.hasSettei() && main_.settei().isVisible()) {
            main_.settei().hide();
        }
        main_.setWindowState(main_.windowState() & ~Qt::WindowMinimized);
        main_.showMain();
        if (!path.isEmpty()) {
            main_.playlistCommands().open(path);
        }
    }
}

}  // namespace tw
