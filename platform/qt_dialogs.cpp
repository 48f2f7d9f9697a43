#include "platform/qt_dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>

namespace tw {
namespace {

QWidget* dialogParent() {
    return QApplication::activeWindow();
}

// Qt answers Escape and the close control of a Yes/No box with its No button; the program
// has to tell a box put away without a choice from a No.
class MessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    bool dismissed() const { return dismissed_; }

protected:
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
    bool dismissed_ = false;
};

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
    MessageBox box(dialogParent());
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
    const int pressed = box.exec();
    const bool question = style == MsgStyle::YesNoQuestion ||
                          style == MsgStyle::YesNoExclamation ||
                          style == MsgStyle::YesNoInformation;
    if (question && box.dismissed()) return MsgAnswer::Dismissed;
    if (pressed == QMessageBox::Yes) return MsgAnswer::Yes;
    if (pressed == QMessageBox::No) return MsgAnswer::No;
    return MsgAnswer::Ok;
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
