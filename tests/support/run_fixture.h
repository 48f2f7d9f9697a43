/*
 * Builds the program on fakes, so that a test can drive a run and look back at it. Each pump
 * stores a snapshot of what the windows show, and playCommands() picks the run's part out of the
 * device log.
 */
#pragma once

#include "app/program.h"
#include "core/message.h"
#include "core/schedule.h"
#include "mainwindow/main_window.h"
#include "settings/settei.h"
#include "support/fake_platform.h"
#include "support/windowless_run.h"
#include "title/title_window.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QStringList>

namespace tw::test {

// The main window on doubles, with a play list whose lengths the device double reports.
struct RunFixture {
    // The order of the members matters: the fakes must exist before the program takes their
    // platform, and the program before the references into it.
    FakePlatform fakes;
    Program program{fakes.platform};
    ProgramState& state = program.state();
    Message& message = program.message();
    Schedule& schedule = program.schedule();
    Main& main = program.main();
    QList<Shown> atPumps;

    RunFixture() {
        // The hook captures `this`, so the fixture must stay where it was built.
        fakes.pump.onPump = [this](int) { atPumps.append(snapshot()); };
    }

    void addEntries(const QList<QPair<QString, qint32>>& entries) {
        for (const auto& [path, ms] : entries) {
            message.appendEntry(path);
            fakes.sound.lengths[path] = ms;
        }
    }

    Shown snapshot() {
        const Title* title = titleWindow();
        return Shown{main.ui.Info->text(), title ? title->ui.Sta->text() : QString(),
                     main.windowTitle(), state.Playing, title && title->isVisible()};
    }

    Title* titleWindow() const {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* title = qobject_cast<Title*>(w)) return title;
        }
        return nullptr;
    }

    // The device commands from the first Play on.
    QStringList playCommands() const {
        const QStringList& log = fakes.sound.log;
        const qsizetype firstPlay = log.indexOf(QStringLiteral("Play"));
        // Starts three entries early, to take in the Close, FileName and Open that lead up to a
        // Play: with the first Play at index 5, the result begins at index 2.
        return firstPlay < 0 ? QStringList() : log.mid(firstPlay - 3);
    }
};

}  // namespace tw::test
