/*
 * Plays the user and the desktop for code that opens dialogs, starts programs or pumps events. A
 * dialog is recorded first, then answered from the front of a queue filled by the test, or with a
 * default once that queue is empty. A launch succeeds only for a path listed as startable.
 */
#include "support/fake_dialogs.h"

#include <QCoreApplication>

namespace tw::test {

MsgAnswer FakeDialogs::message(const QString& text, MsgStyle style) {
    messages.append({text, style});
    // Runs before the queue is looked at, so the hook can still add the answer to this very
    // message.
    if (whileMessageShown) whileMessageShown(text);
    const bool question = style == MsgStyle::YesNoQuestion ||
                          style == MsgStyle::YesNoExclamation ||
                          style == MsgStyle::YesNoInformation;
    if (answers.empty()) return question ? MsgAnswer::No : MsgAnswer::Ok;
    const MsgAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

MsgAnswer FakeDialogs::message(const QString& text, MsgStyle style,
                               const std::function<void(MsgAnswer)>& onAnswer) {
    const MsgAnswer answer = message(text, style);
    if (onAnswer) onAnswer(answer);
    return answer;
}

std::optional<QString> FakeDialogs::nextFile(bool save, const FileDialogRequest& request) {
    fileDialogs.append({save, request});
    // A queued nullopt cancels as well, so a script can cancel one dialog and answer the next.
    if (fileAnswers.empty()) return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<QString> FakeDialogs::openFileName(const FileDialogRequest& request) {
    return nextFile(false, request);
}

std::optional<QString> FakeDialogs::saveFileName(const FileDialogRequest& request) {
    return nextFile(true, request);
}

QString FakeLauncher::findExecutable(const QString& name) const {
    return onPath.value(name);
}

bool FakeLauncher::startDetached(const QString& program) {
    attempts << program;
    if (!startable.contains(program)) return false;
    started << program;
    return true;
}

void FakePump::pump() {
    ++count;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (onPump) onPump(count);
}

}  // namespace tw::test
