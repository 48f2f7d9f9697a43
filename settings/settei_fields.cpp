// The message texts with their length limits, and the time fields with their steps.
#include "settings/settei.h"

#include "core/number_text.h"
#include "settings/numeric_field.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tw {
namespace {

constexpr int kTitleLimit = 50;
constexpr int kNameLimit = 13;
constexpr int kHoursTop = 24;
constexpr int kMinutesTop = 60;

}  // namespace

void Settei::connectHandlers() {
    connect(Tuika, &QPushButton::clicked, this, &Settei::Tuika_Click);
    connect(Sakuzyo, &QPushButton::clicked, this, &Settei::Sakuzyo_Click);
    connect(Command2, &QPushButton::clicked, this, &Settei::Command2_Click);
    connect(Command16, &QPushButton::clicked, this, &Settei::Command16_Click);
    connect(Command1, &QPushButton::clicked, this, &Settei::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Settei::Command3_Click);

    connect(MsgTitle, &QLineEdit::textChanged, this,
            [this] { limitLength(*MsgTitle, kTitleLimit); });
    connect(NFor, &QLineEdit::textChanged, this, [this] { limitLength(*NFor, kNameLimit); });
    connect(NFrom, &QLineEdit::textChanged, this, [this] { limitLength(*NFrom, kNameLimit); });

    const std::initializer_list<std::tuple<NumericField*, int, QPushButton*, QPushButton*>> rows{
        {ZSH, kHoursTop, Command4, Command5},     {ZSM, kMinutesTop, Command6, Command7},
        {ZSS, kMinutesTop, Command8, Command9},   {KSH, kHoursTop, Command10, Command11},
        {KSM, kMinutesTop, Command12, Command13}, {KSS, kMinutesTop, Command14, Command15},
    };
    for (const auto& [field, top, up, down] : rows) {
        connect(field, &NumericField::textChanged, this,
                [field = field, top = top] { wrapAround(*field, top); });
        connect(up, &QPushButton::clicked, this, [field = field] { stepField(*field, +1); });
        connect(down, &QPushButton::clicked, this, [field = field] { stepField(*field, -1); });
    }
}

void Settei::limitLength(QLineEdit& field, int limit) {
    const QString text = field.text();
    if (characterCount(text) > limit) {
        field.setText(firstCharacters(text, limit));
        platform_.dialogs.beep();
    }
}

void Settei::stepField(NumericField& field, int step) {
    if (const std::optional<int> value = strictNumber(field.text())) {
        field.setText(QString::number(*value + step));
    }
}

void Settei::wrapAround(NumericField& field, int top) {
    if (strictNumber(field.text()) == top) {
        field.setText(QStringLiteral("0"));
    }
    if (strictNumber(field.text()) == -1) {
        field.setText(QString::number(top - 1));
    }
}

void Settei::Command1_Click() {
    interactionGuard(state_);
    ZSH->setText(QString::number(platform_.clock.timeOfDay().hour()));
    ZSM->setText(QString::number(platform_.clock.timeOfDay().minute()));
    ZSS->setText(QString::number(platform_.clock.timeOfDay().second()));
    KSH->setText(QStringLiteral("0"));
    KSM->setText(QStringLiteral("0"));
    KSS->setText(QStringLiteral("0"));
}

}  // namespace tw
