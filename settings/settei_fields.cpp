// The message texts with their length limits, and the time fields with their steps.
#include "settings/settei.h"

#include "core/message.h"
#include "core/number_text.h"
#include "settings/numeric_field.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tw {
namespace {

// The first value past the range, not the highest one: hours run from 0 to 23, minutes and seconds
// from 0 to 59.
constexpr int kHoursTop = 24;
constexpr int kMinutesTop = 60;

}  // namespace

// Meant to run once per window, after ui is filled: a second call would connect everything again,
// and one click would then step a field twice.
void Settei::connectHandlers() {
    connect(ui.Tuika, &QPushButton::clicked, this, &Settei::Tuika_Click);
    connect(ui.Sakuzyo, &QPushButton::clicked, this, &Settei::Sakuzyo_Click);
    connect(ui.Command2, &QPushButton::clicked, this, &Settei::Command2_Click);
    connect(ui.Command16, &QPushButton::clicked, this, &Settei::Command16_Click);
    connect(ui.Command1, &QPushButton::clicked, this, &Settei::Command1_Click);
    connect(ui.Command3, &QPushButton::clicked, this, &Settei::Command3_Click);

    // The message keeps at most its limit of each text; a field given more shows what it kept.
    const auto keepWithinLimit = [](QLineEdit* field, const QString& kept) {
        // The comparison ends the recursion: setText runs the same handler again with the cut
        // text, and that nested run finds field and message equal.
        if (field->text() != kept) field->setText(kept);
    };
    connect(ui.MsgTitle, &QLineEdit::textChanged, this, [this, keepWithinLimit](const QString& text) {
        message_.setTitle(text);
        keepWithinLimit(ui.MsgTitle, message_.title());
    });
    connect(ui.NFor, &QLineEdit::textChanged, this, [this, keepWithinLimit](const QString& text) {
        message_.setRecipient(text);
        keepWithinLimit(ui.NFor, message_.recipient());
    });
    connect(ui.NFrom, &QLineEdit::textChanged, this, [this, keepWithinLimit](const QString& text) {
        message_.setSender(text);
        keepWithinLimit(ui.NFrom, message_.sender());
    });

    const std::initializer_list<std::tuple<NumericField*, int, QPushButton*, QPushButton*>> rows{
        {ui.ZSH, kHoursTop, ui.Command4, ui.Command5},
        {ui.ZSM, kMinutesTop, ui.Command6, ui.Command7},
        {ui.ZSS, kMinutesTop, ui.Command8, ui.Command9},
        {ui.KSH, kHoursTop, ui.Command10, ui.Command11},
        {ui.KSM, kMinutesTop, ui.Command12, ui.Command13},
        {ui.KSS, kMinutesTop, ui.Command14, ui.Command15},
    };
    for (const auto& [field, top, up, down] : rows) {
        // The init-captures copy the pointer and the number, so the handlers do not depend on the
        // list, which is gone when this function returns.
        connect(field, &NumericField::textChanged, this,
                [field = field, top = top] { wrapAround(*field, top); });
        connect(up, &QPushButton::clicked, this, [field = field] { stepField(*field, +1); });
        connect(down, &QPushButton::clicked, this, [field = field] { stepField(*field, -1); });
    }
}

// Writes the plain sum, even outside the range, and leaves the rest to wrapAround, which
// textChanged runs before setText returns: 59 + 1 is set as 60 and ends as 0. A text that is no
// number stays untouched.
void Settei::stepField(NumericField& field, int step) {
    if (const std::optional<int> value = strictNumber(field.text())) {
        field.setText(QString::number(*value + step));
    }
}

// Each correction runs this function again, nested, with a value inside the range, which matches
// neither test. An empty result of strictNumber equals no number, so other texts pass through.
void Settei::wrapAround(NumericField& field, int top) {
    if (strictNumber(field.text()) == top) {
        field.setText(QStringLiteral("0"));
    }
    if (strictNumber(field.text()) == -1) {
        field.setText(QString::number(top - 1));
    }
}

// Changes only the fields; the schedule takes these times when Command3_Click confirms them.
void Settei::Command1_Click() {
    interactionGuard(state_);
    ui.ZSH->setText(QString::number(platform_.clock.timeOfDay().hour()));
    ui.ZSM->setText(QString::number(platform_.clock.timeOfDay().minute()));
    ui.ZSS->setText(QString::number(platform_.clock.timeOfDay().second()));
    ui.KSH->setText(QStringLiteral("0"));
    ui.KSM->setText(QStringLiteral("0"));
    ui.KSS->setText(QStringLiteral("0"));
}

}  // namespace tw
