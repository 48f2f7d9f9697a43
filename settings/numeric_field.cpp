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

// A screen reader hears the field's name (the unit beside it) and reads its number through
// the text interface, as it reads any read-only text; Qt's AT-SPI bridge carries no value
// for a text role, so the value alone would say nothing.
class NumericFieldAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NumericFieldAccessible(NumericField* field)
        : QAccessibleWidget(field, QAccessible::EditableText), field_(field) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return number();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    // QAccessibleTextInterface: the number, with no caret and no selection of its own.
    QString text(int startOffset, int endOffset) const override {
        return number().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(number().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    QRect characterRect(int offset) const override {
        const QString shown = number();
        if (offset < 0 || offset >= shown.size()) {
            return {};
        }
        // The number is drawn centred on the field's first line.
        const QFontMetrics metrics = field_->fontMetrics();
        const int left = (field_->width() - metrics.horizontalAdvance(shown)) / 2 +
                         metrics.horizontalAdvance(shown.left(offset));
        const QRect local(left, 0, metrics.horizontalAdvance(shown.at(offset)), metrics.height());
        return QRect(field_->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

private:
    QString number() const { return field_->text().trimmed(); }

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
    const QString before = text_.trimmed();
    text_ = text;
    update();
    if (before != text_.trimmed()) {
        // Announced as a change of the text, which the AT-SPI bridge carries to the reader;
        // without a reader Qt drops it.
        QAccessibleTextUpdateEvent event(this, 0, before, text_.trimmed());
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
