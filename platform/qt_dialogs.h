#pragma once

#include "platform/dialogs.h"

namespace tw {

// Qt's message boxes and file dialogs, parented to whichever window of the program is active.
class QtDialogs final : public Dialogs {
public:
    MsgAnswer message(const QString& text, MsgStyle style) override;
    MsgAnswer message(const QString& text, MsgStyle style,
                      const std::function<void(MsgAnswer)>& onAnswer) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    void beep() override;
};

}  // namespace tw
