#pragma once

#include <QString>

namespace tw {

// Where the playbacks show themselves in the main window: its status box, and its caption
// while it is minimised. The playbacks see no window but through this and TitleDisplay; the
// main window shows them itself.
class RunDisplay {
public:
    virtual ~RunDisplay() = default;

    // The main window's status box, which a screen reader hears as it reads.
    virtual void setStatus(const QString& text) = 0;
    // The status box while a run goes on: it shows `text`, and a screen reader hears
    // `spoken`, the part of it that changes seldom enough to be listened to.
    virtual void setStatus(const QString& text, const QString& spoken) = 0;
    // A scheduled run shows itself in the main window's caption, and so in the task bar,
    // only while that window is minimised.
    virtual bool isMinimised() const = 0;
    virtual void setRunCaption(const QString& caption) = 0;
    // The main window's own caption again.
    virtual void restoreCaption() = 0;
};

}  // namespace tw
