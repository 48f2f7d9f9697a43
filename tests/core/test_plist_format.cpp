/*
 * Checks the byte format of a playlist record in both directions: 1000 entry slots, then the
 * title, ForName and FromName, each stored as a two-byte little-endian length and that many code
 * page 932 bytes. Expected files come from the fixtures; readBytes feeds them to readPList, and
 * makeRecord supplies records for writePList, whose bytes or fault are then compared. Further
 * tests cover replaceContents, which puts encoded bytes in place of an old file, and loadPList,
 * which lists damaged texts. The tests share no state, but their expected bytes rest on the
 * converter that converterIsMicrosoftTable checks.
 */
#include "core/code_page_932.h"
#include "core/plist_format.h"
#include "core/plist_load.h"
#include "plist_fixtures.h"
#include "support/fake_replacing_file.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace tw;
using tw::test::FakeReplacingFile;
using tw::test::FullDevice;
namespace fx = tw::test::plist;

// The tables below carry this enum and FailAt as column values, which QTest stores and fetches by
// metatype.
Q_DECLARE_METATYPE(PListFault::Kind)
Q_DECLARE_METATYPE(tw::test::FakeReplacingFile::FailAt)

namespace {

// The character a decoder puts in place of bytes it cannot read. The code page has no bytes for
// it, so a text holding it cannot be written back.
constexpr QChar kReplacement(0xFFFD);

// Takes the bytes up to the first zero byte, since no length is passed. Data that contains a zero
// byte has to be built with an explicit length or from hex instead.
QByteArray cp932(const char* bytes) {
    return QByteArray(bytes);
}

// Reads one record from the bytes in memory. The buffer's position afterwards goes to consumed, on
// failure as well, which lets a test prove that the reader stops exactly at the end of the record.
std::optional<PListFault> readBytes(const QByteArray& file, PListRec& record,
                                    qint64* consumed = nullptr) {
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    auto fault = readPList(buffer, record);
    if (consumed) *consumed = buffer.pos();
    return fault;
}

// Builds the record that a writer test starts from. A fault here means the test's own set-up is
// wrong, so qFatal ends the program; QVERIFY cannot be used in a function that returns a value.
PListRec makeRecord(const QStringList& entries, const QString& title, const QString& forName,
                    const QString& fromName) {
    PListRec record;
    const auto fault = fillPList(record, entries, title, forName, fromName);
    if (fault) qFatal("record not filled");
    return record;
}

}  // namespace

class PListFormatTest : public QObject {
    Q_OBJECT

private slots:
    void converterIsMicrosoftTable() {
        // Comparing the problem text first makes a failure print the reason, where the check below
        // would only say false.
        QCOMPARE(codePage932Problem(), QString());
        QVERIFY(codePage932Available());
    }

    // Files that the writer produces from exactly what the reader yields.
    void recordBothWays_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("forName");
        QTest::addColumn<QString>("fromName");

        QTest::newRow("worked example")
            << fx::workedExample() << QStringList{u"C:\\a.wav"_s, u"C:\\b.wav"_s}
            << QStringLiteral("テスト") << "A"
            << "B";
        // With no text at all the record still has its 1003 lengths, each zero: 1003 * 2 = 2006
        // bytes.
        QTest::newRow("all empty") << fx::allEmpty() << QStringList{} << ""
                                   << ""
                                   << "";

        // With all slots in use there is no empty slot to mark the end of the list, so the reader
        // has to stop at the slot count.
        QStringList thousand;
        for (int i = 0; i < 1000; ++i) thousand << fx::thousandEntriesPath(i);
        QTest::newRow("exactly 1000 entries") << fx::thousandEntries() << thousand << "full"
                                              << "to"
                                              << "from";

        // The windows cut the title at 50 and the names at 13; the file does not.
        const QString longPath =
            QStringLiteral("C:\\") + QString(300, QLatin1Char('d')) + QStringLiteral("\\録音.wav");
        // 録 is 98 5E, and 5E alone would be an ASCII character. The decoder must take the two
        // bytes as a pair.
        const QByteArray longPathBytes =
            "C:\\" + QByteArray(300, 'd') + "\\" + cp932("\x98\x5E\x89\xB9") + ".wav";
        // The title is 60 characters in 120 bytes, as あ takes two bytes. ForName is 20 half-width
        // characters of one byte each, and FromName is 70 letters, so both names exceed 13.
        QTest::newRow("long texts beyond the window limits")
            << fx::record({longPathBytes}, QByteArray("\x82\xA0").repeated(60),
                          cp932("\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF"
                                "\xC0\xC1\xC2\xC3\xC4"),
                          QByteArray(70, 'B'))
            << QStringList{longPath} << QString(60, QChar(u'あ'))
            << QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ") << QString(70, QLatin1Char('B'));
    }

    // Reads the file and compares the texts, then builds a new record from the expected texts and
    // compares its bytes with the file. Using the expected texts instead of the record just read
    // keeps an error in the reader from hiding a matching one in the writer.
    void recordBothWays() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, entries);
        QFETCH(QString, title);
        QFETCH(QString, forName);
        QFETCH(QString, fromName);

        PListRec read;
        qint64 consumed = 0;
        QCOMPARE(readBytes(file, read, &consumed).has_value(), false);
        // The reader must use the file up to its last byte: a record has no end mark that would
        // reveal a skipped part.
        QCOMPARE(consumed, file.size());
        QCOMPARE(plistEntries(read), entries);
        QCOMPARE(read.TitleText, title);
        QCOMPARE(read.ForName, forName);
        QCOMPARE(read.FromName, fromName);

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(writePList(out, makeRecord(entries, title, forName, fromName)).has_value(), false);
        // The size is compared before the content, so a lost or added byte shows up as two numbers
        // rather than two long dumps.
        QCOMPARE(out.data().size(), file.size());
        QCOMPARE(out.data(), file);
    }

    // What the reader takes from files the writer would not make.
    void readOnlyWhatCounts_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("recordSize");

        // plistEntries ends at the first empty slot, so C:\c.wav is not listed although its slot
        // is filled. The reader still has to pass over it to find the title.
        const QByteArray gap = fx::record({"C:\\a.wav", "", "C:\\c.wav"}, "t", "f", "g");
        QTest::newRow("empty slot in the middle")
            << gap << QStringList{u"C:\\a.wav"_s} << u"t"_s << qint64(gap.size());
        const QByteArray example = fx::workedExample();
        // Left over from a longer earlier file; it even looks like one more text.
        QTest::newRow("record followed by extra bytes")
            << example + QByteArray("\x05\x00tail\xFF\x83", 8) + QByteArray(3000, 'z')
            << QStringList{u"C:\\a.wav"_s, u"C:\\b.wav"_s} << QStringLiteral("テスト")
            << qint64(example.size());
    }

    void readOnlyWhatCounts() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, entries);
        QFETCH(QString, title);
        QFETCH(qint64, recordSize);

        PListRec read;
        qint64 consumed = 0;
        QCOMPARE(readBytes(file, read, &consumed).has_value(), false);
        QCOMPARE(plistEntries(read), entries);
        QCOMPARE(read.TitleText, title);
        // Bytes behind the record stay unread. In the second row the file has 2030 + 8 + 3000 =
        // 5038 bytes, and the position must be 2030.
        QCOMPARE(consumed, recordSize);
    }

    void codePage932Characters_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QByteArray>("bytes");
        // The same character from another row of the table, which reads but is not written.
        QTest::addColumn<QByteArray>("otherBytes");
        const QByteArray none;
        QTest::newRow("～ fullwidth tilde") << QStringLiteral("～") << cp932("\x81\x60") << none;
        QTest::newRow("－ fullwidth minus") << QStringLiteral("－") << cp932("\x81\x7C") << none;
        QTest::newRow("∥ parallel to") << QStringLiteral("∥") << cp932("\x81\x61") << none;
        QTest::newRow("￢ fullwidth not") << QStringLiteral("￢") << cp932("\x81\xCA") << none;
        QTest::newRow("① NEC circled one") << QStringLiteral("①") << cp932("\x87\x40") << none;
        // Two byte pairs read as this character, 87 54 and FA 4A; the writer must choose the
        // first. For 纊 below it is FA 5C that is written and ED 40 that is only read.
        QTest::newRow("Ⅰ NEC roman one")
            << QStringLiteral("Ⅰ") << cp932("\x87\x54") << cp932("\xFA\x4A");
        QTest::newRow("㈱ NEC kabushiki") << QStringLiteral("㈱") << cp932("\x87\x8A") << none;
        QTest::newRow("∪ union") << QStringLiteral("∪") << cp932("\x81\xBE") << cp932("\x87\x9C");
        QTest::newRow("髙 IBM extension") << QStringLiteral("髙") << cp932("\xFB\xFC") << none;
        QTest::newRow("纊 IBM extension")
            << QStringLiteral("纊") << cp932("\xFA\x5C") << cp932("\xED\x40");
        QTest::newRow("ｱ half-width katakana") << QStringLiteral("ｱ") << cp932("\xB1") << none;
        QTest::newRow("ﾟ half-width semi-voiced") << QStringLiteral("ﾟ") << cp932("\xDF") << none;
        QTest::newRow("backslash") << QStringLiteral("\\") << cp932("\\") << none;
    }

    void codePage932Characters() {
        QFETCH(QString, character);
        QFETCH(QByteArray, bytes);
        // The neighbours a and z show that the character takes exactly its own bytes and leaves
        // the next ones alone. The title and names hold the character by itself.
        const QString text = QStringLiteral("a") + character + QStringLiteral("z");
        const QByteArray file = fx::record({"a" + bytes + "z"}, bytes, bytes, bytes);

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(!writePList(out, makeRecord({text}, character, character, character)));
        // Compared as hex, so that a mismatch shows the byte values instead of unreadable
        // characters.
        QCOMPARE(out.data().toHex(' '), file.toHex(' '));

        PListRec read;
        QVERIFY(!readBytes(file, read));
        QCOMPARE(plistEntries(read), QStringList{text});
        QCOMPARE(read.TitleText, character);
        QCOMPARE(read.FromName, character);

        QFETCH(QByteArray, otherBytes);
        // Rows without a second encoding end here. For the others only the reading direction is
        // left to check.
        if (otherBytes.isEmpty()) return;
        QVERIFY(!readBytes(fx::record({otherBytes}), read));
        QCOMPARE(plistEntries(read), QStringList{character});
    }

    // The count is unsigned: every length up to 0xFFFF reads. The writer stops at 0x7FFF.
    void lengthLimits_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<qint64>("byteCount");

        QTest::newRow("0x7FFF") << fx::record({}, QByteArray(0x7FFF, 'x'))
                                << QString(0x7FFF, QLatin1Char('x')) << true << qint64(0x7FFF);
        // Bytes are counted, not characters: 16384 two-byte characters are one too many.
        QTest::newRow("0x8000 in two-byte characters")
            << fx::record({}, QByteArray("\x82\xA0").repeated(16384))
            << QString(16384, QChar(u'あ')) << false << qint64(0x8000);
        QTest::newRow("0xFFFF") << fx::record({}, QByteArray(0xFFFF, 'x'))
                                << QString(0xFFFF, QLatin1Char('x')) << false << qint64(0xFFFF);
    }

    void lengthLimits() {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QFETCH(bool, writable);
        QFETCH(qint64, byteCount);

        PListRec read;
        qint64 consumed = 0;
        // Reading succeeds for all three rows, including the two texts that the writer refuses
        // below.
        QVERIFY(!readBytes(file, read, &consumed));
        QCOMPARE(read.TitleText, text);
        QCOMPARE(consumed, file.size());

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // makeRecord accepts the long title, as fillPList sets no such limit; if it did, qFatal
        // would end the run here. The limit is applied by writePList, once the text has become
        // bytes.
        const auto writeFault = writePList(out, makeRecord({}, text, {}, {}));
        if (writable) {
            QVERIFY(!writeFault);
            QCOMPARE(out.data(), file);
            return;
        }
        QVERIFY(writeFault);
        QCOMPARE(writeFault->kind, PListFault::Kind::TextTooLong);
        QCOMPARE(writeFault->text, kTitleText);
        // The fault reports the encoded length: 16384 characters of two bytes give 32768, one more
        // than the 32767 allowed.
        QCOMPARE(writeFault->length, byteCount);
        QVERIFY(describe(*writeFault).contains(QStringLiteral("題名")));
        QCOMPARE(out.data().size(), 0);  // nothing at all is written
    }

    // The cuts follow the layout of the worked example. Slots 0 and 1 take 2 + 8 bytes each, up to
    // 20; the 998 empty slots take 1996, up to 2016. The title takes 2 + 6, up to 2024, and the
    // two names 2 + 1 each, up to 2027 and 2030. The text column is the slot number or one of the
    // constants for the last three texts, and available is how many bytes of the unfinished length
    // or text are present.
    void cutShort_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<PListFault::Kind>("kind");
        QTest::addColumn<int>("text");
        QTest::addColumn<qint64>("available");
        using K = PListFault::Kind;
        const QByteArray example = fx::workedExample();
        QTest::newRow("zero-byte file") << QByteArray() << K::EndsInLength << 0 << qint64(0);
        QTest::newRow("inside the first length")
            << example.left(1) << K::EndsInLength << 0 << qint64(1);
        QTest::newRow("right after the first length")
            << example.left(2) << K::EndsInText << 0 << qint64(0);
        QTest::newRow("inside the first text")
            << example.left(5) << K::EndsInText << 0 << qint64(3);
        QTest::newRow("before slot 1") << example.left(10) << K::EndsInLength << 1 << qint64(0);
        // Slot 999 has its length at offsets 2014 and 2015. A cut at 2015 leaves the first of
        // these two bytes, hence available 1.
        QTest::newRow("inside slot 999's length")
            << example.left(2015) << K::EndsInLength << 999 << qint64(1);
        QTest::newRow("before the title")
            << example.left(2016) << K::EndsInLength << kTitleText << qint64(0);
        // The title's length ends at 2018, so 3 of its 6 bytes are left: one whole character and
        // half of the next. The missing bytes are reported, not a bad character.
        QTest::newRow("inside the title, mid-character")
            << example.left(2021) << K::EndsInText << kTitleText << qint64(3);
        QTest::newRow("inside the sender's length")
            << example.left(2028) << K::EndsInLength << kFromName << qint64(1);
        QTest::newRow("sender's one byte missing")
            << example.left(2029) << K::EndsInText << kFromName << qint64(0);
        // The low byte comes first, so 00 01 means 256 bytes, of which 2 are present. Read the
        // other way round it would mean 1, and the first text would be complete.
        QTest::newRow("length runs past the end")
            << QByteArray::fromHex("0001") + "AB" << K::EndsInText << 0 << qint64(2);
    }

    void cutShort() {
        QFETCH(QByteArray, file);
        QFETCH(PListFault::Kind, kind);
        QFETCH(int, text);
        QFETCH(qint64, available);
        PListRec read;
        const auto fault = readBytes(file, read);
        QVERIFY(fault);
        QCOMPARE(fault->kind, kind);
        QCOMPARE(fault->text, text);
        QCOMPARE(fault->available, available);
        // An empty file gets a message of its own; otherwise the message names the text in which
        // the file ended.
        QVERIFY(describe(*fault).contains(file.isEmpty() ? QStringLiteral("空") : textName(text)));
    }

    // Bad bytes read as U+FFFD, in place, and such a text refuses to be written back.
    void invalidBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("decoded");
        const QString r(kReplacement);
        QTest::newRow("lone lead byte") << cp932("\x83") << r;
        QTest::newRow("lead byte at the end") << cp932("\x83\x65\x83") << QStringLiteral("テ") + r;
        // A space cannot be the second byte of a pair, so only the lead byte is replaced and the
        // space is kept.
        QTest::newRow("lead byte then space") << cp932("\x81 x") << r + QStringLiteral(" x");
        // Here 40 is a possible second byte, so the pair is taken as a unit and gives one U+FFFD,
        // not U+FFFD followed by "@".
        QTest::newRow("unassigned pair") << cp932("A\x85\x40Z") << QStringLiteral("A") + r + u"Z"_s;
#ifndef Q_OS_WIN
        // Windows' own table gives some of these single bytes a character (80 is U+0080); the
        // Windows build's table is compared with this one as a whole.
        QTest::newRow("bytes with no character")
            << cp932("\x80\xA0\xFD\xFE\xFF") << QString(5, kReplacement);
#endif
        QTest::newRow("between good ones")
            << cp932("\x83\x65\xFF\xB1") << QStringLiteral("テ") + r + QStringLiteral("ｱ");
    }

    void invalidBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, decoded);
        PListRec read;
        // The next text starts with a trail byte: a lead byte left over must not eat it.
        QVERIFY(!readBytes(fx::record({bytes, "\x65"}, bytes, "A", "B"), read));
        // In the first row the entry ends in 83 and the next text is 65. Joined, they would be テ,
        // so a decoder that carried the lead byte over would lose the "e".
        QCOMPARE(plistEntries(read), (QStringList{decoded, QStringLiteral("e")}));
        QCOMPARE(read.TitleText, decoded);
        QCOMPARE(read.ForName, QStringLiteral("A"));

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const auto fault = writePList(out, read);
        QVERIFY(fault);
        QCOMPARE(fault->kind, PListFault::Kind::Unrepresentable);
        // The title is bad as well, but the first bad text in file order is the one reported, and
        // that is slot 0.
        QCOMPARE(fault->text, 0);
        QCOMPARE(fault->character, QString(kReplacement));
        QVERIFY(describe(*fault).contains(QStringLiteral("U+FFFD")));
        // The good texts are not written either, so the writer must have converted the whole
        // record before its first write.
        QCOMPARE(out.data().size(), 0);
    }

    void unrepresentableCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("character");
        // These characters are refused although they stand in a name, where bestFitInTitleAndNames
        // shows that some others are replaced by a similar one.
        QTest::newRow("yen sign") << QStringLiteral("¥100") << QStringLiteral("¥");
        QTest::newRow("em dash") << QStringLiteral("a—b") << QStringLiteral("—");
        QTest::newRow("e acute") << QStringLiteral("café") << QStringLiteral("é");
        // The fault must hold both UTF-16 units of the emoji; one half alone could not be shown in
        // a message.
        QTest::newRow("emoji") << QStringLiteral("x😀") << QStringLiteral("😀");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QString(QChar(0xD800));
        // The converter writes it as 87 82, which reads back as "№".
        QTest::newRow("one-way private use")
            << QStringLiteral("a\uF86F") << QStringLiteral("\uF86F");
    }

    void unrepresentableCharacters() {
        QFETCH(QString, text);
        QFETCH(QString, character);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // The entry before it is good and the title is empty, so the fault has to point past them
        // to ForName.
        const auto fault = writePList(out, makeRecord({u"C:\\ok.wav"_s}, {}, text, {}));
        QVERIFY(fault);
        QCOMPARE(fault->kind, PListFault::Kind::Unrepresentable);
        QCOMPARE(fault->text, kForName);
        QCOMPARE(fault->character, character);
        QVERIFY(describe(*fault).contains(QStringLiteral("相手の名前")));
        QCOMPARE(out.data().size(), 0);  // not FC FC, not anything
    }

    // Each limit is the number of bytes the device takes before it is full. 10 is the end of slot
    // 0 (2 + 8), 1000 lies among the empty slots between 20 and 2016, and 2029 is one less than
    // the whole record.
    void writerOnFailingDevice_data() {
        QTest::addColumn<qint64>("limit");
        QTest::newRow("nothing") << qint64(0);
        QTest::newRow("inside the first length") << qint64(1);
        QTest::newRow("after the first text") << qint64(10);
        QTest::newRow("in the empty slots") << qint64(1000);
        QTest::newRow("one byte short") << qint64(2029);
    }

    void writerOnFailingDevice() {
        QFETCH(qint64, limit);
        FullDevice device(limit);
        const PListRec record =
            makeRecord({u"C:\\a.wav"_s, u"C:\\b.wav"_s}, QStringLiteral("テスト"), u"A"_s, u"B"_s);
        const auto fault = writePList(device, record);
        QVERIFY(fault);
        QCOMPARE(fault->kind, PListFault::Kind::WriteFailed);
        // The fault's length tells how many bytes were written before the device was full,
        // including part of a length or text.
        QCOMPARE(fault->length, limit);
        QCOMPARE(describe(*fault),
                 QStringLiteral("ファイルに書き込めません（ディスクの空き容量が足りません）。"));

        // Exactly 2030 bytes of room must be enough. It shows that the faults above came from the
        // limit and not from the record.
        FullDevice roomy(2030);
        QVERIFY(!writePList(roomy, record));
        QCOMPARE(roomy.written, fx::workedExample());
    }

    // The file holds the whole new record, or what it held before: never a short record
    // reported as written.
    void replaceWholeOrNothing_data() {
        QTest::addColumn<FakeReplacingFile::FailAt>("failAt");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("cause");
        using At = FakeReplacingFile::FailAt;
        const QString noSpace = QStringLiteral("ディスクの空き容量が足りません");
        // An empty cause marks the row that must succeed. Its room of 0 is no limit, since the
        // whole record arrives.
        QTest::newRow("whole") << At::Nowhere << qint64(0) << QString();
        QTest::newRow("full at once") << At::Write << qint64(0) << noSpace;
        QTest::newRow("full inside the record") << At::Write << qint64(1000) << noSpace;
        QTest::newRow("full at the last byte") << At::Write << qint64(2029) << noSpace;
        // Here the writes succeed and the error appears only on the flush, so replaceContents must
        // check that step too before it commits.
        QTest::newRow("full when flushed") << At::Flush << qint64(0) << noSpace;
        // The system's own text for the error is used, so the expected cause is asked for in the
        // same way instead of being spelled out.
        QTest::newRow("rename refused") << At::Commit << qint64(0) << qt_error_string(EACCES);
    }

    void replaceWholeOrNothing() {
        QFETCH(FakeReplacingFile::FailAt, failAt);
        QFETCH(qint64, room);
        QFETCH(QString, cause);
        const QByteArray old = fx::record({"C:\\old.wav"}, "old");
        QByteArray bytes;
        // The record is encoded before the file is touched, so a text that cannot be encoded would
        // fail here, with the old content still in place.
        QVERIFY(!encodePList(
            makeRecord({u"C:\\a.wav"_s, u"C:\\b.wav"_s}, QStringLiteral("テスト"), u"A"_s, u"B"_s),
            bytes));

        FakeReplacingFile file(old, failAt, room);
        const auto fault = replaceContents(file, bytes);
        if (cause.isEmpty()) {
            QVERIFY(!fault);
            QCOMPARE(file.target, fx::workedExample());
            QCOMPARE(file.cancels, 0);
            return;
        }
        QVERIFY(fault);
        QVERIFY2(describe(*fault).contains(cause), qPrintable(describe(*fault)));
        // Whichever step failed, the old record must be intact, byte for byte.
        QCOMPARE(file.target, old);
        // Nothing is committed after a failed step.
        QCOMPARE(file.commits, failAt == FakeReplacingFile::FailAt::Commit ? 1 : 0);
        // A failed write or flush is followed by one cancel. A failed commit is not: the commit
        // was the last step attempted.
        QCOMPARE(file.cancels, failAt == FakeReplacingFile::FailAt::Commit ? 0 : 1);
    }

    // The title and names are written as Windows writes them; the entries are paths, and
    // a changed path would name another file.
    void bestFitInTitleAndNames_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("readBack");
        // The wave dash and the fullwidth tilde are different characters, but 81 60 reads back as
        // the tilde. The text therefore changes once when saved, and stays the same from then on.
        QTest::newRow("wave dash")
            << QStringLiteral("〜") << cp932("\x81\x60") << QStringLiteral("～");
        QTest::newRow("double vertical line")
            << QStringLiteral("‖") << cp932("\x81\x61") << QStringLiteral("∥");
        QTest::newRow("minus sign")
            << QStringLiteral("−") << cp932("\x81\x7C") << QStringLiteral("－");
        QTest::newRow("cent sign")
            << QStringLiteral("¢") << cp932("\x81\x91") << QStringLiteral("￠");
        QTest::newRow("pound sign")
            << QStringLiteral("£") << cp932("\x81\x92") << QStringLiteral("￡");
        QTest::newRow("not sign") << QStringLiteral("¬") << cp932("\x81\xCA")
                                  << QStringLiteral("￢");
    }

    void bestFitInTitleAndNames() {
        QFETCH(QString, character);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, readBack);
        const QString text = QStringLiteral("a") + character + QStringLiteral("z");

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // The same text is accepted in the title and both names, while the entry is a plain path.
        // The second half of the test puts the text into an entry and expects a refusal.
        QVERIFY(!writePList(out, makeRecord({u"C:\\a.wav"_s}, text, text, text)));
        const QByteArray fileText = "a" + bytes + "z";
        QCOMPARE(out.data().toHex(' '),
                 fx::record({"C:\\a.wav"}, fileText, fileText, fileText).toHex(' '));
        PListRec read;
        QVERIFY(!readBytes(out.data(), read));
        const QString expected = QStringLiteral("a") + readBack + QStringLiteral("z");
        QCOMPARE(read.TitleText, expected);
        QCOMPARE(read.ForName, expected);
        QCOMPARE(read.FromName, expected);

        QBuffer refused;
        refused.open(QIODevice::WriteOnly);
        const auto fault =
            writePList(refused, makeRecord({QStringLiteral("C:\\") + text}, {}, {}, {}));
        QVERIFY(fault);
        QCOMPARE(fault->kind, PListFault::Kind::Unrepresentable);
        QCOMPARE(fault->text, 0);
        // The fault names the character as it was given, not the similar one that a name would
        // receive.
        QCOMPARE(fault->character, character);
        QCOMPARE(refused.data().size(), 0);
    }

    // Which texts that reach the windows held bytes the code page lacks.
    void damagedTexts_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("damaged");
        QTest::addColumn<QString>("named");
        QTest::newRow("none") << fx::workedExample() << QList<int>{} << QString();
        QTest::newRow("entries, title and sender")
            << fx::record({"ok", "\xFF", "ok", "a\x83"}, "\x85\x40", "fine", "\x86\x40")
            << QList<int>{1, 3, kTitleText, kFromName}
            << QStringLiteral("2番目の項目、4番目の項目、題名、あなたの名前");
        // Slots after the first empty one are never shown.
        QTest::newRow("slot after the end of the list")
            << fx::record({"ok", "", "\xFF"}, "t") << QList<int>{} << QString();
        QList<QByteArray> bad;
        for (int i = 0; i < 12; ++i) bad << "\xFF";
        // The message names the first ten texts and counts the others, 12 - 10 = 2, while the list
        // of damaged texts keeps all twelve.
        QTest::newRow("twelve entries")
            << fx::record(bad) << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}
            << QStringLiteral(
                   "1番目の項目、2番目の項目、3番目の項目、4番目の項目、5番目の項目、"
                   "6番目の項目、7番目の項目、8番目の項目、9番目の項目、10番目の項目"
                   "（ほか 2 か所）");
    }

    void damagedTexts() {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, damaged);
        QFETCH(QString, named);
        QBuffer in;
        in.setData(file);
        in.open(QIODevice::ReadOnly);
        LoadedPList loaded;
        // Damaged texts do not make loading fail. They are reported beside the loaded record, so a
        // caller has to look at the damaged list even when there is no fault.
        QVERIFY(!loadPList(in, loaded));
        QCOMPARE(loaded.damaged, damaged);
        QCOMPARE(describeTexts(loaded.damaged), named);
    }
};

// A core application is enough here, so the test runs without a display.
QTEST_GUILESS_MAIN(PListFormatTest)
#include "test_plist_format.moc"
