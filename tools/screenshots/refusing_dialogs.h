#pragma once

#include "platform/dialogs.h"

#include <QStringList>

namespace tw::pictures {

// Nothing on the way to the pictures asks the user anything. A box that comes up all the same
// is answered at once (under Xvfb nobody could close it) and noted, so that the pictures
// are refused rather than taken of a program in a state nobody expected.
class RefusingDialogs final : public Dialogs {
public:
    MsgAnswer message(const QString& text, MsgStyle style) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    void beep() override {}

    const QStringList& unexpected() const { return unexpected_; }

private:
    QStringList unexpected_;
};

}  // namespace tw::pictures
