#pragma once

#include "app/program_state.h"
#include "platform/platform.h"
#include "settings/main_link.h"

#include <QMainWindow>

class QListWidget;
class QLineEdit;
class QRadioButton;

namespace tw {

// The settings window (placeholder: the controls other windows read).
class Settei final : public QMainWindow {
    Q_OBJECT

public:
    Settei(ProgramState& state, Platform& platform, MainLink& main, QWidget* parent = nullptr);

    QListWidget* SList = nullptr;
    QLineEdit* MsgTitle = nullptr;
    QLineEdit* NFor = nullptr;
    QLineEdit* NFrom = nullptr;
    QRadioButton* StZ = nullptr;
    QRadioButton* StK = nullptr;

private:
    ProgramState& state_;
    Platform& platform_;
    MainLink& main_;
};

}  // namespace tw
