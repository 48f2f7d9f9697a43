#include "platform/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <utility>

namespace tw {
namespace {

// Null when no window of the program is active; the dialog then has no parent.
QWidget* dialogParent() {
    return QApplication::activeWindow();
}

// Qt answers Escape and the close control of a Yes/No box with its No button; the program
// has to tell a box put away without a choice from a No.
class MessageBox final : public QMessageBox {
public:
    MessageBox(QWidget* parent, bool question, std::function<void(MsgAnswer)> onAnswer)
        : QMessageBox(parent), question_(question), onAnswer_(std::move(onAnswer)) {
        // A button closes the box without done(); Escape and the close control pass there.
        connect(this, &QMessageBox::buttonClicked, this,
                [this](QAbstractButton* button) { answered(standardButton(button)); });
    }

    MsgAnswer answer(int pressed) const {
        if (question_ && dismissed_) return MsgAnswer::Dismissed;
        if (pressed == QMessageBox::Yes) return MsgAnswer::Yes;
        if (pressed == QMessageBox::No) return MsgAnswer::No;
        return MsgAnswer::Ok;
    }

    void done(int pressed) override {
        answered(pressed);
        QMessageBox::done(pressed);
    }

protected:
    // The cancel key is caught before Qt can turn it into a button press. Other keys, Enter
    // included, keep Qt's handling.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel)) {
            dismissed_ = true;
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override {
        dismissed_ = true;
        QMessageBox::closeEvent(event);
    }

private:
    // Runs the caller's part once, while the box is still shown.
    void answered(int pressed) {
        if (!onAnswer_ || answered_) return;
        answered_ = true;
        onAnswer_(answer(pressed));
    }

    bool question_;
    std::function<void(MsgAnswer)> onAnswer_;
    bool answered_ = false;
    bool dismissed_ = false;
};

bool isQuestion(MsgStyle style) {
    return style == MsgStyle::YesNoQuestion || style == MsgStyle::YesNoExclamation ||
           style == MsgStyle::YesNoInformation;
}

std::optional<QString> runFileDialog(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(dialogParent(), request.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening needs one file that exists; saving asks before it replaces one.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilter(request.filterDescription + QStringLiteral(" (") + request.filterPattern +
                         QLatin1Char(')'));
    if (!request.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultSuffix);
    }
    if (!request.initialName.isEmpty()) {
        dialog.selectFile(request.initialName);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) {
        return std::nullopt;
    }
    // Qt gives every path with "/"; the path is kept and shown as the system's own dialog
    // returns it (C:\Sounds\a.wav on Windows).
    return QDir::toNativeSeparators(chosen.front());
}

}  // namespace

MsgAnswer QtDialogs::message(const QString& text, MsgStyle style) {
    return message(text, style, {});
}

MsgAnswer QtDialogs::message(const QString& text, MsgStyle style,
                             const std::function<void(MsgAnswer)>& onAnswer) {
    MessageBox box(dialogParent(), isQuestion(style), onAnswer);
    box.setWindowTitle(kMessageTitle);
    // Paths and file contents appear in messages; none of it is markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (style) {
        case MsgStyle::Ok:
            box.setIcon(QMessageBox::NoIcon);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgStyle::Stop:
            box.setIcon(QMessageBox::Critical);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgStyle::Exclamation:
            box.setIcon(QMessageBox::Warning);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgStyle::YesNoQuestion:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case MsgStyle::YesNoExclamation:
            box.setIcon(QMessageBox::Warning);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case MsgStyle::YesNoInformation:
            box.setIcon(QMessageBox::Information);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
    }
    return box.answer(box.exec());
}

std::optional<QString> QtDialogs::openFileName(const FileDialogRequest& request) {
    return runFileDialog(request, false);
}

std::optional<QString> QtDialogs::saveFileName(const FileDialogRequest& request) {
    return runFileDialog(request, true);
}

void QtDialogs::beep() {
    QApplication::beep();
}

}  // namespace tw
