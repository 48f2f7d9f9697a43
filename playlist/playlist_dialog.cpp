/*
 * Asks for a play-list file through one shared request, for opening and saving alike, and feeds
 * the name chosen last into the next request.
 */
#include "playlist/playlist_dialog.h"

namespace tw {

FileDialogRequest PlaylistDialog::request() const {
    FileDialogRequest r;
    r.title = QStringLiteral("再生リスト");
    r.filterDescription = QStringLiteral("TW再生リストファイル(.twl)");
    r.filterPattern = QStringLiteral("*.twl");
    r.defaultSuffix = QStringLiteral("twl");
    r.initialName = lastName_;
    return r;
}

std::optional<QString> PlaylistDialog::remember(std::optional<QString> chosen) {
    // A cancelled dialog leaves lastName_ as it was, so the earlier name is offered again.
    if (chosen) lastName_ = *chosen;
    return chosen;
}

std::optional<QString> PlaylistDialog::showOpen() {
    return remember(dialogs_.openFileName(request()));
}

std::optional<QString> PlaylistDialog::showSave() {
    return remember(dialogs_.saveFileName(request()));
}

}  // namespace tw
