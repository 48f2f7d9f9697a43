#pragma once

#include "core/program_state.h"
#include "playback/title_display.h"
#include "window/spoken_label.h"

#include <QWidget>

class QLabel;

namespace tw {

class Screen;

// The title window shown while a scheduled message plays: the sender and recipient line,
// the title and the progress line. It has no controls of its own to close or resize it.
class Title final : public QWidget, public TitleDisplay {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Tellwick [このメッセージの題名]");

    Title(ProgramState& state, const Screen& screen, QWidget* parent = nullptr);

    // Moves the window so that its outer frame is centred on the screen.
    void centreOnScreen();
    // Shows the window centred for a run of the message `messageTitle`, under the line of
    // its sender and recipient, with the progress at nought.
    void showForRun(const QString& messageTitle, const QString& namesLine) override;
    // The progress line's text, with what a screen reader hears of it, and its share done.
    void showProgress(const QString& text, const QString& spoken) override;
    void showPercent(double percent) override;
    void tellPercent() override;
    // The run is over: the window goes.
    void endRun() override { hide(); }

    // The window's controls, each named as in the window (the name is its object name too).
    struct Controls {
        QLabel* Info2 = nullptr;   // "<sender> から <recipient> へ"
        QLabel* Label1 = nullptr;  // 題名：
        QLabel* Info = nullptr;    // the message title
        SpokenLabel* Sta = nullptr;  // the progress line
    };
    Controls ui;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPoint centredPosition() const;

    const Screen& screen_;
    // Centred before the window manager had framed it: centred again once the frame is known.
    bool awaitingFrame_ = false;
};

}  // namespace tw
