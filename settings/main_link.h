#pragma once

#include <QString>

namespace tw {

// What the settings window asks of the main window.
class MainLink {
public:
    virtual ~MainLink() = default;

    // Shows the main window again (modeless).
    virtual void showMain() = 0;
    // Shows the main window, then minimises it.
    virtual void showMainMinimised() = 0;
    // Writes the schedule line: the heading label and the play-time label.
    virtual void setPlayTime(const QString& heading, const QString& playTime) = 0;
};

}  // namespace tw
