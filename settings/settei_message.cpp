// The message as the other parts see it: read from the controls, loaded into them.
#include "settings/settei.h"

#include "core/plist_format.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace tw {

QStringList Settei::entries() const {
    QStringList texts;
    texts.reserve(SList->count());
    for (int i = 0; i < SList->count(); ++i) texts << SList->item(i)->text();
    return texts;
}

int Settei::entryCount() const {
    return SList->count();
}

QString Settei::entry(int index) const {
    const QListWidgetItem* item = SList->item(index);
    return item ? item->text() : QString();
}

QString Settei::messageTitle() const {
    return MsgTitle->text();
}

QString Settei::recipient() const {
    return NFor->text();
}

QString Settei::sender() const {
    return NFrom->text();
}

ScheduleOption Settei::chosenSchedule() const {
    // The two option buttons share the client area, so exactly one is chosen.
    return StZ->isChecked() ? ScheduleOption::ClockTime : ScheduleOption::Countdown;
}

void Settei::loadRecord(const PListRec& record) {
    SList->clear();
    SList->addItems(plistEntries(record));
    SList->setCurrentRow(-1);
    SList->clearSelection();
    // Each set runs the field's change handler, which cuts an overlong text.
    MsgTitle->setText(record.TitleText);
    NFor->setText(record.ForName);
    NFrom->setText(record.FromName);
}

}  // namespace tw
