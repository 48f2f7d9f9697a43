#pragma once

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/launcher.h"
#include "platform/program_end.h"
#include "platform/screen.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <deque>
#include <functional>

namespace tw::test {

struct ShownMessage {
    QString text;
    MsgStyle style;
};

struct ShownFileDialog {
    bool save;
    FileDialogRequest request;
};

// Answers message boxes and file dialogs from scripts, and records what was shown.
// An unscripted message box answers OK (or No for a question); a script may also answer
// Dismissed, as Escape does. An unscripted file dialog is cancelled.
class FakeDialogs final : public Dialogs {
public:
    MsgAnswer message(const QString& text, MsgStyle style) override;
    MsgAnswer message(const QString& text, MsgStyle style,
                      const std::function<void(MsgAnswer)>& onAnswer) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    void beep() override { ++beeps; }

    std::deque<MsgAnswer> answers;
    std::deque<std::optional<QString>> fileAnswers;
    QList<ShownMessage> messages;
    QList<ShownFileDialog> fileDialogs;
    int beeps = 0;
    // Runs while a message box is "open", before it answers.
    std::function<void(const QString&)> whileMessageShown;

private:
    std::optional<QString> nextFile(bool save, const FileDialogRequest& request);
};

class FakeLauncher final : public Launcher {
public:
    QString findExecutable(const QString& name) const override;
    bool startDetached(const QString& program) override;

    QHash<QString, QString> onPath;  // name -> full path
    QSet<QString> startable;         // full paths that start
    QStringList attempts;            // every start tried, in order
    QStringList started;             // the ones that started
};

class FakeScreen final : public Screen {
public:
    QSize size() const override { return screenSize; }
    double logicalDpi() const override { return dpi; }
    bool reportsMinimised() const override { return minimiseReported; }
    bool programActive() const override { return active; }

    QSize screenSize{1920, 1080};
    double dpi = 96;
    bool minimiseReported = true;
    bool active = true;
};

// Lets Qt dispatch pending events, then runs the test's hook, as if the user acted just
// then. A rest between pumps sleeps on the clock, which a fake clock passes at once.
class FakePump final : public EventPump {
public:
    explicit FakePump(Clock& clock) : clock_(clock) {}
    void pump() override;
    // The rest is slept on the clock; then `onRest`, as the handlers of the events that
    // ended it.
    double waitForEvents(double seconds) override {
        const double start = clock_.monotonicSeconds();
        clock_.sleepFor(seconds);
        const double waited = clock_.monotonicSeconds() - start;
        if (onRest) onRest();
        return waited;
    }

    int count = 0;
    std::function<void(int)> onPump;  // receives the 1-based number of the pump
    std::function<void()> onRest;

private:
    Clock& clock_;
};

class FakeProgramEnd final : public ProgramEnd {
public:
    void endNow() override { ++ended; }
    int ended = 0;
};

}  // namespace tw::test
