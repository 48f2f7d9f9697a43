#include "settings/step_buttons.h"

#include "settings/numeric_field.h"
#include "window/announcement.h"

#include <QPushButton>

namespace tw {

namespace {

QString stepDescription(const QWidget& field, bool up) {
    return field.accessibleDescription() + QStringLiteral("の「") + field.accessibleName() +
           QStringLiteral("」を") +
           (up ? QStringLiteral("１増やします") : QStringLiteral("１減らします"));
}

void tellNumber(QPushButton& button, Announcement& announcement, const NumericField& field) {
    const QString name =
        button.text() + QStringLiteral("（いま ") + field.text().trimmed() + QStringLiteral("）");
    // An unchanged name sends no event, so a reader never hears the same number twice.
    if (name == button.accessibleName()) return;
    button.setAccessibleName(name);
    // Qt 6.4 sends a name change without the name, and a reader then says nothing; the
    // focused button says its new name aloud.
    if (button.hasFocus()) announcement.announce(name);
}

}  // namespace

void describeStepButton(QPushButton& button, const NumericField& field, bool up) {
    button.setAccessibleDescription(stepDescription(field, up));
    auto* announcement = new Announcement(&button);
    tellNumber(button, *announcement, field);
    // Queued: a step past the top sets the field twice (24, then 0 by the wrap-around); the
    // name is taken once the click is over, so only the number the field keeps is spoken.
    QObject::connect(
        &field, &NumericField::textChanged, &button,
        [&button, announcement, &field] { tellNumber(button, *announcement, field); },
        Qt::QueuedConnection);
}

}  // namespace tw
