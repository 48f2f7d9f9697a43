#pragma once

class QPushButton;
class QWidget;

namespace tw {

// Tells a screen reader what an ▲/▼ button does: its caption stays its name, and its
// description says the row, the field and the way, e.g. "再生時刻による設定の「分」を１増やします".
// The field's accessible name is its unit and its description the row.
void describeStepButton(QPushButton& button, const QWidget& field, bool up);

}  // namespace tw
