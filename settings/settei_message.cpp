// The message as the other parts see it: read from the controls, loaded into them.
#include "settings/settei.h"

#include "core/plist_format.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace tw {

QStringList Settei::entries() const {
    QStringList texts;
    texts.reserve(ui.SList->count());
    for (int i = 0; i < ui.SList->count(); ++i) texts << ui.SList->item(i)->text();
    return texts;
}

int Settei::entryCount() const {
    return ui.SList->count();
}

QString Settei::entry(int index) const {
    const QListWidgetItem* item = ui.SList->item(index);
    return item ? item->text() : QString();
}

QString Settei::messageTitle() const {
    return ui.MsgTitle->text();
}

QString Settei::recipient() const {
    return ui.NFor->text();
}

QString Settei::sender() const {
    return ui.NFrom->text();
}

ScheduleOption Settei::chosenSchedule() const {
    // The two option buttons share the client area, so exactly one is chosen.
    return ui.StZ->isChecked() ? ScheduleOption::ClockTime : ScheduleOption::Countdown;
}

void Settei::loadRecord(const PListRec& record) {
    ui.SList->clear();
    ui.SList->addItems(plistEntries(record));
    ui.SList->setCurrentRow(-1);
    ui.SList->clearSelection();
    // Each set runs the field's change handler, which cuts an overlong text.
    ui.MsgTitle->setText(record.TitleText);
    ui.NFor->setText(record.ForName);
    ui.NFrom->setText(record.FromName);
}

}  // namespace tw
