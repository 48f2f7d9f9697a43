#pragma once

class QPushButton;
class QWidget;

namespace tw {

class NumericField;

// Tells a screen reader what an ▲/▼ button does: its caption stays its name, and its
// description says the row, the field and the way, e.g. "再生時刻による設定の「分」を１増やします".
// The field's accessible name is its unit and its description the row.
void describeStepButton(QPushButton& button, const QWidget& field, bool up);

// After a click has stepped the field: the description also carries the field's number now,
// e.g. "再生時刻による設定の「時」を１増やします（いま 3）". The field never has the focus and a
// screen reader speaks the changes of the focused control only, so the button says it.
void tellSteppedNumber(QPushButton& button, const NumericField& field, bool up);

}  // namespace tw
