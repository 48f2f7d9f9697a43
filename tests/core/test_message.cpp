/*
 * Checks the message model between the play-list file and whatever displays it. A record read from
 * a file goes in through loadRecord and comes out through toRecord, and must encode to the same
 * bytes. The other tests watch the signals with spies: one reset for a whole load, one signal with
 * its row for each single edit, and silence when nothing changed.
 */
#include "core/message.h"
#include "core/plist_format.h"
#include "plist_fixtures.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

using namespace tw;
namespace fx = tw::test::plist;

class MessageTest : public QObject {
    Q_OBJECT

private slots:
    // What a file holds comes back byte for byte from the message it was loaded into.
    void fileToMessageAndBack_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("worked example") << fx::workedExample();
        QTest::newRow("all empty") << fx::allEmpty();
        // No slot is empty here, so this is the fullest list that toRecord still accepts.
        QTest::newRow("a thousand entries") << fx::thousandEntries();
    }

    void fileToMessageAndBack() {
        QFETCH(QByteArray, file);
        QBuffer in(&file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        PListRec read;
        QVERIFY(!readPList(in, read));

        Message message;
        message.loadRecord(read);
        PListRec written;
        QVERIFY(!message.toRecord(written));
        QByteArray bytes;
        QVERIFY(!encodePList(written, bytes));
        // The comparison is with the hand-built bytes, so a mistake that reader and writer share
        // cannot cancel itself out.
        QCOMPARE(bytes, file);
    }

    void loadedRecordIsWhatTheMessageHolds() {
        QByteArray file = fx::workedExample();
        QBuffer in(&file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        PListRec read;
        QVERIFY(!readPList(in, read));
        Message message;
        // The earlier entry must be gone after the load, which shows that loading replaces the
        // list and does not add to it.
        message.setEntries({QStringLiteral("C:\\old.wav")});
        // The spies are attached after setEntries, so its own signal is not counted.
        QSignalSpy reset(&message, &Message::entriesReset);
        QSignalSpy title(&message, &Message::titleChanged);
        message.loadRecord(read);
        QCOMPARE(message.entries(),
                 (QStringList{QStringLiteral("C:\\a.wav"), QStringLiteral("C:\\b.wav")}));
        QCOMPARE(message.title(), QStringLiteral("テスト"));
        QCOMPARE(message.recipient(), QStringLiteral("A"));
        QCOMPARE(message.sender(), QStringLiteral("B"));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(title.size(), 1);
        QCOMPARE(title.at(0).at(0).toString(), QStringLiteral("テスト"));
    }

    // A list longer than the file's slots leaves the record unwritten.
    void tooManyEntriesIsAFault() {
        Message message;
        QStringList entries;
        // The loop includes kSlots itself and so adds one entry more than the record can hold.
        for (int i = 0; i <= PListRec::kSlots; ++i) entries << QStringLiteral("C:\\a.wav");
        message.setEntries(entries);
        PListRec record;
        const std::optional<PListFault> fault = message.toRecord(record);
        QVERIFY(fault);
        QCOMPARE(fault->kind, PListFault::Kind::TooManyEntries);
        // For this kind of fault, length is the number of entries, not the length of a text.
        QCOMPARE(fault->length, PListRec::kSlots + 1);
    }

    // Each edit says where it happened, so a list shown elsewhere can follow it row by row.
    void editsSayWhereTheyHappened() {
        Message message;
        QSignalSpy inserted(&message, &Message::entryInserted);
        QSignalSpy removed(&message, &Message::entryRemoved);
        message.appendEntry(QStringLiteral("B"));
        message.insertEntry(0, QStringLiteral("A"));
        // An index past the end is brought back to the end: 99 becomes row 2, and the signal must
        // report 2 so that a follower inserts at the right place.
        message.insertEntry(99, QStringLiteral("C"));
        QCOMPARE(message.entries(),
                 (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(inserted.size(), 3);
        QCOMPARE(inserted.at(1), (QVariantList{0, QStringLiteral("A")}));
        QCOMPARE(inserted.at(2), (QVariantList{2, QStringLiteral("C")}));
        message.removeEntry(1);
        message.removeEntry(5);  // gone already: nothing to say
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), 1);
        QCOMPARE(message.entry(1), QStringLiteral("C"));
        // With A and C left, rows 2 and -1 lie outside the list; asking for them gives an empty
        // text.
        QCOMPARE(message.entry(2), QString());
        QCOMPARE(message.entry(-1), QString());
    }

    void textsSignalOnlyWhenTheyChange() {
        Message message;
        QSignalSpy recipient(&message, &Message::recipientChanged);
        QSignalSpy sender(&message, &Message::senderChanged);
        message.setRecipient(QStringLiteral("けんじ"));
        // Setting the same text again must not signal, so the recipient's count stays at 1 after
        // two calls.
        message.setRecipient(QStringLiteral("けんじ"));
        message.setSender(QStringLiteral("さくら"));
        QCOMPARE(recipient.size(), 1);
        QCOMPARE(sender.size(), 1);
        QCOMPARE(message.recipient(), QStringLiteral("けんじ"));
        QCOMPARE(message.sender(), QStringLiteral("さくら"));
    }
};

QTEST_GUILESS_MAIN(MessageTest)
#include "test_message.moc"
