/*
 * Composes the spoken description of a step button from the field's accessible description and
 * name, so both must be set on the field before the button is described. The sentence is built
 * anew at each call, so a new number replaces the last one instead of being added to it.
 */
#include "settings/step_buttons.h"

#include "settings/numeric_field.h"

#include <QPushButton>

namespace tw {

namespace {

QString stepDescription(const QWidget& field, bool up) {
    return field.accessibleDescription() + QStringLiteral("の「") + field.accessibleName() +
           QStringLiteral("」を") +
           (up ? QStringLiteral("１増やします") : QStringLiteral("１減らします"));
}

}  // namespace

void describeStepButton(QPushButton& button, const QWidget& field, bool up) {
    button.setAccessibleDescription(stepDescription(field, up));
}

void tellSteppedNumber(QPushButton& button, const NumericField& field, bool up) {
    // Setting the description tells the screen reader of its change.
    button.setAccessibleDescription(stepDescription(field, up) + QStringLiteral("（いま ") +
                                    field.text().trimmed() + QStringLiteral("）"));
}

}  // namespace tw
