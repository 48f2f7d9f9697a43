/*
 * Holds the play list and three texts of one message, signalling each change once it is stored.
 * Texts are cut to their limit before being compared and kept; entries are stored as given.
 * Loading a record runs through the same setters, so it cuts and signals too.
 */
#include "core/message.h"

#include "core/number_text.h"

#include <algorithm>

namespace tw {

Message::Message(QObject* parent) : QObject(parent) {}

QString Message::entry(int index) const {
    return index >= 0 && index < entryCount() ? entries_.at(index) : QString();
}

void Message::insertEntry(int index, const QString& path) {
    // A negative index inserts at the front; the signal carries the adjusted position, not the one
    // asked for.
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
    const QString kept = withinLimit(title, kTitleLimit);
    // Compared after the cut: with 50 characters held, the same text plus a 51st emits textCut but
    // not titleChanged.
    if (kept != title_) {
        title_ = kept;
        emit titleChanged(title_);
    }
}

void Message::setRecipient(const QString& recipient) {
    const QString kept = withinLimit(recipient, kNameLimit);
    if (kept != recipient_) {
        recipient_ = kept;
        emit recipientChanged(recipient_);
    }
}

void Message::setSender(const QString& sender) {
    const QString kept = withinLimit(sender, kNameLimit);
    if (kept != sender_) {
        sender_ = kept;
        emit senderChanged(sender_);
    }
}

QString Message::withinLimit(const QString& text, qsizetype limit) {
    if (characterCount(text) <= limit) return text;
    // Emitted before the calling setter stores anything, so a directly connected slot still reads
    // the old text.
    emit textCut();
    return firstCharacters(text, limit);
}

std::optional<PListFault> Message::toRecord(PListRec& record) const {
    return fillPList(record, entries_, title_, recipient_, sender_);
}

void Message::loadRecord(const PListRec& record) {
    setEntries(plistEntries(record));
    setTitle(record.TitleText);
    setRecipient(record.ForName);
    setSender(record.FromName);
}

}  // namespace tw
