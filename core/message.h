#pragma once

#include "core/plist_format.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// The message being prepared: the play list in order, its title, and the names of its
// recipient and sender. The settings window edits it and shows it; the playbacks read it as
// they play, the file commands save it and load it. Each change is signalled, so a window can
// follow it without being asked.
class Message final : public QObject {
    Q_OBJECT

public:
    explicit Message(QObject* parent = nullptr);

    const QStringList& entries() const { return entries_; }
    int entryCount() const { return static_cast<int>(entries_.size()); }
    // Entry `index`; entries may go at a pump point, and a missing one reads as empty.
    QString entry(int index) const;

    // Adds `path` before entry `index`, or at the end when `index` is past it.
    void insertEntry(int index, const QString& path);
    void appendEntry(const QString& path) { insertEntry(entryCount(), path); }
    void removeEntry(int index);
    void setEntries(const QStringList& entries);

    // The longest title and names the message holds, in characters as the user sees them. A
    // longer text is cut to its first characters however it arrives (typed, loaded from a
    // file, handed over, brought back from a kept record), so that nothing longer is shown,
    // played or saved.
    static constexpr qsizetype kTitleLimit = 50;
    static constexpr qsizetype kNameLimit = 13;

    const QString& title() const { return title_; }
    const QString& recipient() const { return recipient_; }
    const QString& sender() const { return sender_; }
    void setTitle(const QString& title);
    void setRecipient(const QString& recipient);
    void setSender(const QString& sender);

    // The message as a play-list file holds it; a fault says which text cannot be written.
    std::optional<PListFault> toRecord(PListRec& record) const;
    // Takes every part of a read record: its entries and its three texts.
    void loadRecord(const PListRec& record);

signals:
    void entryInserted(int index, const QString& path);
    void entryRemoved(int index);
    // The whole list was replaced.
    void entriesReset();
    void titleChanged(const QString& title);
    void recipientChanged(const QString& recipient);
    void senderChanged(const QString& sender);
    // A text given was longer than its limit, and only its first characters were kept.
    void textCut();

private:
    // The text within `limit`; a cut is signalled.
    QString withinLimit(const QString& text, qsizetype limit);

    QStringList entries_;
    QString title_;
    QString recipient_;
    QString sender_;
};

}  // namespace tw
