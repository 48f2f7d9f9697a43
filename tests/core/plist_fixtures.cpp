/*
 * Builds play-list files by hand from one block, a counted text: 1000 slot texts, then title,
 * recipient and sender. A record with every text empty is thus 1003 counts of 2 bytes, or 2006
 * bytes. The seed fixtures are such records, the worked example cut short or extended, and a few
 * inputs whose first count runs past the end.
 */
#include "plist_fixtures.h"

namespace tw::test::plist {

// The count has 16 bits, so bytes may be at most 65535 long; 300 bytes give the count 2C 01.
QByteArray text(const QByteArray& bytes) {
    QByteArray out;
    out.append(static_cast<char>(bytes.size() & 0xFF));
    out.append(static_cast<char>((bytes.size() >> 8) & 0xFF));
    return out + bytes;
}

QByteArray record(const QList<QByteArray>& slotTexts, const QByteArray& title,
                  const QByteArray& forName, const QByteArray& fromName) {
    QByteArray out;
    for (int i = 0; i < 1000; ++i) out += text(i < slotTexts.size() ? slotTexts[i] : QByteArray());
    return out + text(title) + text(forName) + text(fromName);
}

QByteArray workedExample() {
    // Two filled slots of 10 bytes, 998 empty ones and 14 bytes of closing texts: 20 + 1996 + 14 =
    // 2030.
    return QByteArray::fromHex("08 00 43 3A 5C 61 2E 77 61 76 08 00 43 3A 5C 62 2E 77 61 76") +
           QByteArray(1996, '\0') +
           QByteArray::fromHex("06 00 83 65 83 58 83 67 01 00 41 01 00 42");
}

QByteArray allEmpty() {
    return QByteArray(2006, '\0');
}

QString thousandEntriesPath(int slot) {
    return QStringLiteral("C:\\snd\\%1.wav").arg(slot, 4, 10, QLatin1Char('0'));
}

QByteArray thousandEntries() {
    QList<QByteArray> slotTexts;
    for (int i = 0; i < 1000; ++i) slotTexts.append(thousandEntriesPath(i).toLatin1());
    return record(slotTexts, "full", "to", "from");
}

QList<Named> seedFixtures() {
    // The cuts depend on the example's layout: 2028 bytes end after the first byte of the last
    // count, 2020 bytes end two bytes into the six-byte title.
    const QByteArray example = workedExample();
    return {
        {QStringLiteral("worked-example.twl"), example},
        {QStringLiteral("all-empty.twl"), allEmpty()},
        {QStringLiteral("empty-slot-in-middle.twl"), record({"C:\\a.wav", "", "C:\\c.wav"}, "t")},
        {QStringLiteral("extra-bytes.twl"), example + QByteArray("\x05\x00tail\xFF\xFF", 8)},
        {QStringLiteral("cp932-characters.twl"),
         record(
             {"\x81\x60\x81\x7C\x81\x61\x81\xCA", "\x87\x40\x87\x54\x87\x8A\xFB\xFC", "\xB1\xDF"},
             "\x83\x65\x83\x58\x83\x67", "\xFA\x4A\xED\x40", "A")},
        {QStringLiteral("invalid-bytes.twl"),
         record({"A\x83", "\x65", "\xFF\x80\xA0\xFD", "\x81\x20", "\x85\x40"}, "\x83")},
        {QStringLiteral("cut-in-length.twl"), example.left(2028)},
        {QStringLiteral("cut-in-text.twl"), example.left(2020)},
        {QStringLiteral("length-past-end.twl"), QByteArray::fromHex("00 01 41 42")},
        {QStringLiteral("length-8000.twl"), QByteArray::fromHex("00 80") + QByteArray(16, 'x')},
        {QStringLiteral("length-ffff.twl"), QByteArray::fromHex("ff ff") + QByteArray(16, 'x')},
        {QStringLiteral("zero-bytes.twl"), QByteArray()},
    };
}

}  // namespace tw::test::plist
