#pragma once

#include <QString>

namespace tw {

// Where the playbacks show themselves: the main window's status box and caption, and the
// title window of a scheduled run. The playbacks see no window but through this.
class RunDisplay {
public:
    virtual ~RunDisplay() = default;

    // The main window's status box, which a screen reader hears as it reads.
    virtual void setStatus(const QString& text) = 0;
    // The status box while a run goes on: it shows `text`, and a screen reader hears
    // `spoken`, the part of it that changes seldom enough to be listened to.
    virtual void setRunStatus(const QString& text, const QString& spoken) = 0;
    // A scheduled run shows itself in the main window's caption, and so in the task bar,
    // only while that window is minimised.
    virtual bool mainMinimised() const = 0;
    // Whether the user is at the program's windows, and so saw the run end: Main on the
    // screen, or the settings window in its place.
    virtual bool userAtTheWindows() const = 0;
    virtual void setRunCaption(const QString& caption) = 0;
    // The main window's own caption again.
    virtual void restoreCaption() = 0;

    // The title window comes up in the middle of the screen with the message's title and its
    // sender and recipient line, shows the run's progress line, and goes at the run's end.
    virtual void showTitle(const QString& title, const QString& namesLine) = 0;
    // The progress line shows `text`; a screen reader hears `spoken`.
    virtual void setTitleProgress(const QString& text, const QString& spoken) = 0;
    // The percentage done (0 to 100) for a screen reader, which hears each new value.
    virtual void setTitlePercent(double percent) = 0;
    virtual void hideTitle() = 0;
};

}  // namespace tw
