#pragma once

class QPushButton;

namespace tw {

class NumericField;

// Tells a screen reader what an ▲/▼ button does and what its field holds. The description
// says the row, the field and the way, e.g. "再生時刻による設定の「分」を１増やします", and stays
// as it is; the name is the arrow with the field's number now, e.g. "▲（いま 3）", and follows
// every change of the field, whoever makes it. The field never has the focus; the focused
// button announces its new name, so the number is heard after each click from the button
// that was clicked, and both buttons of a field always tell the same number.
void describeStepButton(QPushButton& button, const NumericField& field, bool up);

}  // namespace tw
