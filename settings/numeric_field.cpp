#include "settings/numeric_field.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tw {
namespace {

constexpr int kMargin = 1;

QStringList shownLines(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines.split(QLatin1Char('\n'));
}

// A screen reader hears the field's name (the unit beside it) and its number as the value.
class NumericFieldAccessible final : public QAccessibleWidget {
public:
    explicit NumericFieldAccessible(NumericField* field)
        : QAccessibleWidget(field, QAccessible::EditableText), field_(field) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return field_->text().trimmed();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

private:
    NumericField* field_;
};

QAccessibleInterface* numericFieldAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("tw::NumericField") && object != nullptr) {
        if (auto* field = qobject_cast<NumericField*>(object)) {
            return new NumericFieldAccessible(field);
        }
    }
    return nullptr;
}

}  // namespace

NumericField::NumericField(QWidget* parent) : QFrame(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(numericFieldAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void NumericField::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, text_.trimmed());
        QAccessible::updateAccessibility(&event);
    }
    emit textChanged(text_);
}

QSize NumericField::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(QStringLiteral("00")) + 4 * kMargin + 4,
            metrics.height() + 2 * kMargin + 4};
}

void NumericField::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

    const QRect inside = rect().adjusted(frame.lineWidth + kMargin, frame.lineWidth,
                                         -frame.lineWidth - kMargin, -frame.lineWidth);
    painter.setClipRect(inside);
    // The field takes no input, but its number is what the user reads: it keeps the full
    // text colour rather than the faint one of disabled controls.
    painter.setPen(palette().color(QPalette::Active, QPalette::Text));
    const int lineHeight = fontMetrics().height();
    QRect line(inside.left(), inside.top(), inside.width(), lineHeight);
    for (const QString& text : shownLines(text_)) {
        if (line.top() > inside.bottom()) {
            break;
        }
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
        line.translate(0, lineHeight);
    }
}

}  // namespace tw
