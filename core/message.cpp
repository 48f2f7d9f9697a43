/*
 * Holds the message and signals a change once it is stored, so a slot reads the new value. A text
 * signals only when it differs; the list signals on every replacement.
 */
#include "core/message.h"

#include <algorithm>

namespace tw {

Message::Message(QObject* parent) : QObject(parent) {}

QString Message::entry(int index) const {
    return index >= 0 && index < entryCount() ? entries_.at(index) : QString();
}

void Message::insertEntry(int index, const QString& path) {
    // An index of 9 in a list of three becomes 3, and the signal carries that clamped position,
    // not the one asked for.
    const int at = std::clamp(index, 0, entryCount());
    entries_.insert(at, path);
    emit entryInserted(at, path);
}

void Message::removeEntry(int index) {
    if (index < 0 || index >= entryCount()) {
        return;
    }
    entries_.removeAt(index);
    emit entryRemoved(index);
}

void Message::setEntries(const QStringList& entries) {
    entries_ = entries;
    emit entriesReset();
}

void Message::setTitle(const QString& title) {
    if (title != title_) {
        title_ = title;
        emit titleChanged(title_);
    }
}

void Message::setRecipient(const QString& recipient) {
    if (recipient != recipient_) {
        recipient_ = recipient;
        emit recipientChanged(recipient_);
    }
}

void Message::setSender(const QString& sender) {
    if (sender != sender_) {
        sender_ = sender;
        emit senderChanged(sender_);
    }
}

std::optional<PListFault> Message::toRecord(PListRec& record) const {
    return fillPList(record, entries_, title_, recipient_, sender_);
}

void Message::loadRecord(const PListRec& record) {
    // The signals go out one by one: a slot on entriesReset still reads the old title and names.
    setEntries(plistEntries(record));
    setTitle(record.TitleText);
    setRecipient(record.ForName);
    setSender(record.FromName);
}

}  // namespace tw
