#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tw {

// Message-box styles: the button set and icon of each box the program shows.
enum class MsgStyle {
    Ok = 0,                 // OK, no icon
    Stop = 16,              // OK, stop icon
    YesNoQuestion = 36,     // Yes and No, question icon
    Exclamation = 48,       // OK, exclamation icon
    YesNoExclamation = 52,  // Yes and No, exclamation icon
    YesNoInformation = 68,  // Yes and No, information icon
};

// Dismissed: a Yes/No question closed with Escape or the window's close control, which
// chose neither; a caller that does not tell it apart takes it as No.
enum class MsgAnswer { Ok, Yes, No, Dismissed };

// Every message box carries the program title in its bar.
inline const QString kMessageTitle = QStringLiteral("Tellwk");

struct FileDialogRequest {
    QString title;
    QString filterDescription;  // shown to the user, e.g. "サウンドファイル(.wav)"
    QString filterPattern;      // e.g. "*.wav"
    QString defaultSuffix;      // without the dot; empty for none
    QString initialName;        // offered as the file name; empty for none
};

// Modal message boxes, the standard file dialogs and the system beep.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows `text` as plain text (it may hold a path). OK boxes answer Ok however closed.
    virtual MsgAnswer message(const QString& text, MsgStyle style) = 0;
    // As message(), with `onAnswer` run on the answer while the box is still open. A caller
    // whose answer puts its window away does it there: once the box has closed, the focus
    // would come back to that window, and a screen reader would speak a control of a window
    // that is no longer there.
    virtual MsgAnswer message(const QString& text, MsgStyle style,
                              const std::function<void(MsgAnswer)>& onAnswer) = 0;
    // An existing file to open; nothing when cancelled or when the dialog failed.
    virtual std::optional<QString> openFileName(const FileDialogRequest& request) = 0;
    // A file to save to, after confirming an overwrite; nothing when cancelled.
    virtual std::optional<QString> saveFileName(const FileDialogRequest& request) = 0;
    virtual void beep() = 0;
};

}  // namespace tw
