#pragma once

#include "core/program_state.h"

#include <QWidget>

class QLabel;

namespace tw {

class Screen;

// The title window shown while a scheduled message plays: the sender and recipient line,
// the title and the progress line. It has no controls of its own to close or resize it.
class Title final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Tellwick [このメッセージの題名]");

    Title(ProgramState& state, const Screen& screen, QWidget* parent = nullptr);

    // Moves the window so that its outer frame is centred on the screen.
    void centreOnScreen();

    QLabel* Info2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Info = nullptr;
    QLabel* Sta = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const Screen& screen_;
};

}  // namespace tw
