/*
 * Measures how far a caption runs past the room in its control, and lowers fonts step by step
 * until the text fits. captionOverflow() does the measuring for labels, push buttons and radio
 * buttons; shrinkFontUntilCaptionsFit() repeats it over a window's children after each step.
 */
#include "window/caption_fit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace tw {
namespace {

constexpr qreal kStepPoints = 0.25;
// Below this the captions would no longer be readable; the window stays as it then is.
constexpr qreal kSmallestPoints = 6;

int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// The caption as drawn: "&" marks the access key and is not shown.
QString shownCaption(const QString& text) {
    QString shown = text;
    // "&&" is a literal ampersand, so it is parked as a control character while the single marks
    // go: "A&&B (&C)" ends as "A&B (C)".
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return shown;
}

}  // namespace

int captionOverflow(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->wordWrap() || label->text().isEmpty()) {
            return 0;
        }
        // The margin applies on both sides: 100 pixels with a margin of 2 leave 96, so a line of
        // 110 overflows by 14.
        const int room = label->contentsRect().width() - 2 * std::max(label->margin(), 0);
        return widestLine(label->fontMetrics(), label->text()) - room;
    }
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    if (button == nullptr || button->text().isEmpty()) {
        return 0;
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QRadioButton*>(button) != nullptr) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (qobject_cast<const QPushButton*>(button) == nullptr) {
        // Other kinds of button, such as check boxes, are not measured and count as fitting.
        return 0;
    }
    // The style decides how much of the button is left for text after its border or radio mark.
    const int room = button->style()->subElementRect(contents, &option, button).width();
    return widestLine(button->fontMetrics(), shownCaption(button->text())) - room;
}

void shrinkFontUntilCaptionsFit(QWidget& window) {
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    auto allFit = [&] {
        // A control with a font of its own keeps it whatever the window's font.
        return std::all_of(controls.begin(), controls.end(), [](const QWidget* control) {
            // Counting such a control would drive all the others down to the smallest size without
            // helping it.
            return control->testAttribute(Qt::WA_SetFont) || captionOverflow(*control) <= 0;
        });
    };
    QFont font = window.font();
    // Testing the next size before taking it keeps the font at 6 points or more; from 9 points
    // that is at most 12 steps. A font set in pixels reports -1 points, so the loop ends at once.
    while (!allFit() && font.pointSizeF() - kStepPoints >= kSmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - kStepPoints);
        window.setFont(font);
    }
}

void shrinkFontUntilOneLineFits(QWidget& box) {
    QFont font = box.font();
    while (box.fontMetrics().height() > box.contentsRect().height() &&
           font.pointSizeF() - kStepPoints >= kSmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - kStepPoints);
        box.setFont(font);
    }
}

}  // namespace tw
