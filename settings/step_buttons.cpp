#include "settings/step_buttons.h"

#include <QPushButton>

namespace tw {

void describeStepButton(QPushButton& button, const QWidget& field, bool up) {
    button.setAccessibleDescription(
        field.accessibleDescription() + QStringLiteral("の「") + field.accessibleName() +
        QStringLiteral("」を") +
        (up ? QStringLiteral("１増やします") : QStringLiteral("１減らします")));
}

}  // namespace tw
