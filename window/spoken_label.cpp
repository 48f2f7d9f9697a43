/*
 * Gives SpokenLabel an accessibility object of its own. The first label constructed registers a
 * factory, through which Qt obtains the object when a label's interface is requested.
 * setProgress() stores the value and announces it; a screen reader can then read it back through
 * currentValue().
 */
#include "window/spoken_label.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <algorithm>

namespace tw {
namespace {

constexpr double kNone = 0;
constexpr double kAll = 100;

class SpokenLabelAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpokenLabelAccessible(SpokenLabel* label)
        : QAccessibleWidget(label, label->kind() == SpokenLabel::Kind::Progress
                                       ? QAccessible::ProgressBar
                                       : QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override {
        // The visible text serves as the name unless an accessible name was set, which then wins.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return label()->text();
        }
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only a progress label offers the value interface, so a status box reports no percentage.
        if (type == QAccessible::ValueInterface && label()->kind() == SpokenLabel::Kind::Progress) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return label()->progress(); }
    // The value follows the run; a screen reader cannot set it.
    void setCurrentValue(const QVariant& /*value*/) override {}
    QVariant maximumValue() const override { return kAll; }
    QVariant minimumValue() const override { return kNone; }
    QVariant minimumStepSize() const override { return 0.0; }

private:
    // The cast holds because the factory creates this object only for a SpokenLabel.
    SpokenLabel* label() const { return static_cast<SpokenLabel*>(widget()); }
};

QAccessibleInterface* spokenLabelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(SpokenLabel::staticMetaObject.className())) {
        if (auto* label = qobject_cast<SpokenLabel*>(object)) {
            return new SpokenLabelAccessible(label);
        }
    }
    // A null result lets Qt go on to its other factories.
    return nullptr;
}

}  // namespace

SpokenLabel::SpokenLabel(Kind kind, QWidget* parent) : QLabel(parent), kind_(kind) {
    // A local static is initialised once, so the factory is registered a single time however many
    // labels exist.
    static const bool installed = [] {
        QAccessible::installFactory(&spokenLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void SpokenLabel::setProgress(double percent) {
    const double held = std::clamp(percent, kNone, kAll);
    // An unchanged value is not announced: at 100, a call with 130 is clamped to 100 and ends
    // here.
    if (held == progress_) return;
    progress_ = held;
    QAccessibleValueChangeEvent event(this, progress_);
    QAccessible::updateAccessibility(&event);
}

}  // namespace tw
