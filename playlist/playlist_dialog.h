#pragma once

#include "platform/dialogs.h"

#include <QString>
#include <optional>

namespace tw {

// Main's play-list file dialog: shown by all three file commands, it offers the name
// chosen last in it, by whichever command.
class PlaylistDialog {
public:
    explicit PlaylistDialog(Dialogs& dialogs) : dialogs_(dialogs) {}

    // An existing file to read; nothing when cancelled.
    std::optional<QString> showOpen();
    // A file to write, the overwrite already confirmed; nothing when cancelled.
    std::optional<QString> showSave();

    const QString& lastName() const { return lastName_; }

private:
    FileDialogRequest request() const;
    std::optional<QString> remember(std::optional<QString> chosen);

    Dialogs& dialogs_;
    QString lastName_;
};

}  // namespace tw
