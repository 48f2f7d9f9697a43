// The controls show the message and the schedule's option, and write what the user does back.
#include "core/message.h"
#include "core/number_text.h"
#include "core/schedule.h"
#include "settings/numeric_field.h"
#include "settings/settei.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace tw {

void Settei::showModel() {
    showEntries();
    ui.MsgTitle->setText(message_.title());
    ui.NFor->setText(message_.recipient());
    ui.NFrom->setText(message_.sender());
    showOption(schedule_.option());
    showTimes();
}

void Settei::showTimes() {
    const ScheduleSetting& times = schedule_.confirmedSetting();
    const std::initializer_list<std::pair<NumericField*, qint16>> fields{
        {ui.ZSH, times.ZH}, {ui.ZSM, times.ZM}, {ui.ZSS, times.ZS},
        {ui.KSH, times.KH}, {ui.KSM, times.KM}, {ui.KSS, times.KS}};
    // A field that already reads its number keeps its text (KSH's first text among them).
    for (const auto& [field, value] : fields) {
        if (strictNumber(field->text()) != value) field->setText(QString::number(value));
    }
}

// The list is rebuilt from the message, so an earlier selection is lost on purpose: afterwards
// selectedIndex() is -1 and a new entry goes to the end.
void Settei::showEntries() {
    ui.SList->clear();
    ui.SList->addItems(message_.entries());
    ui.SList->setCurrentRow(-1);
    ui.SList->clearSelection();
}

void Settei::showOption(ScheduleOption option) {
    switch (option) {
        case ScheduleOption::ClockTime: ui.StZ->setChecked(true); break;
        case ScheduleOption::Countdown: ui.StK->setChecked(true); break;
    }
}

void Settei::followModel() {
    connect(&message_, &Message::entryInserted, this,
            [this](int index, const QString& path) { ui.SList->insertItem(index, path); });
    connect(&message_, &Message::entryRemoved, this,
            [this](int index) { delete ui.SList->takeItem(index); });
    connect(&message_, &Message::entriesReset, this, &Settei::showEntries);
    // Each set runs the field's change handler, which cuts an overlong text and writes the
    // cut text back.
    const auto show = [](QLineEdit* field) {
        return [field](const QString& text) {
            if (field->text() != text) field->setText(text);
        };
    };
    connect(&message_, &Message::titleChanged, ui.MsgTitle, show(ui.MsgTitle));
    connect(&message_, &Message::recipientChanged, ui.NFor, show(ui.NFor));
    connect(&message_, &Message::senderChanged, ui.NFrom, show(ui.NFrom));

    connect(&schedule_, &Schedule::optionChosen, this, &Settei::showOption);
    // A kept message armed again at start: 確定 then confirms the times it was armed with.
    connect(&schedule_, &Schedule::restored, this, &Settei::showTimes);
    connect(ui.StZ, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) schedule_.choose(ScheduleOption::ClockTime);
    });
    connect(ui.StK, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) schedule_.choose(ScheduleOption::Countdown, platform_.clock.bootSeconds());
    });
}

}  // namespace tw
