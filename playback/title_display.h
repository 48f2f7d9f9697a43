#pragma once

#include <QString>

namespace tw {

// The title window of a scheduled run, which shows it itself: it comes up in the middle of the
// screen with the message's title and its sender and recipient line, shows the run's progress
// line, and goes at the run's end.
class TitleDisplay {
public:
    virtual ~TitleDisplay() = default;

    virtual void showForRun(const QString& messageTitle, const QString& namesLine) = 0;
    // The progress line shows `text`; a screen reader hears `spoken`.
    virtual void showProgress(const QString& text, const QString& spoken) = 0;
    // The percentage done (0 to 100), which a screen reader finds when it asks.
    virtual void showPercent(double percent) = 0;
    // A screen reader is told the percentage shown, and hears it.
    virtual void tellPercent() = 0;
    virtual void endRun() = 0;
};

}  // namespace tw
