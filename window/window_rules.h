#pragma once

#include "core/program_state.h"

#include <QObject>

class QWidget;

namespace tw {

// The two rules every window of the program follows. A resize (a change of size, of the
// minimised or restored state, and the first showing) runs the interaction guard; for the
// main and the settings window, every paint moves the window back to the screen's top-left
// corner.
class WindowRules final : public QObject {
    Q_OBJECT

public:
    enum class Placement { TopLeftCorner, Free };

    WindowRules(QWidget& window, ProgramState& state, Placement placement);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    ProgramState& state_;
    Placement placement_;
};

}  // namespace tw
