#pragma once

#include <QString>

namespace tw {

// What the settings window, the tick, the playbacks and the File menu's commands ask of the
// main window. They see the main window through this alone, so none of them needs its widgets.
class MainLink {
public:
    virtual ~MainLink() = default;

    // Shows the main window again (modeless).
    virtual void showMain() = 0;
    // Shows the main window, then minimises it.
    virtual void showMainMinimised() = 0;
    virtual bool isMinimised() const = 0;
    // Whether the user can see the main window: shown, and not minimised.
    virtual bool isOnScreen() const = 0;

    // Writes the schedule line: the heading label and the play-time label.
    virtual void setPlayTime(const QString& heading, const QString& playTime) = 0;
    // Writes the play-time label alone, as the countdown steps.
    virtual void updatePlayTime(const QString& playTime) = 0;
    // Writes the clock line.
    virtual void setClockLine(const QString& text) = 0;
    // Writes the status box.
    virtual void setStatus(const QString& text) = 0;

    // A run's caption, shown in the task bar while the window is minimised.
    virtual void setRunCaption(const QString& caption) = 0;
    // The window's own caption again.
    virtual void restoreCaption() = 0;

    // Plays the whole list with the title window; the tick calls it when a schedule is due.
    virtual void Saisei() = 0;
};

}  // namespace tw
