#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Small play-list files, built byte by byte here rather than by the writer under test.
namespace tw::test::plist {

// One text as it stands in the file: its 2-byte little-endian count, then the bytes.
QByteArray text(const QByteArray& bytes);
// A whole record from raw code page 932 texts; the slotTexts not given are empty.
QByteArray record(const QList<QByteArray>& slotTexts, const QByteArray& title = {},
                  const QByteArray& forName = {}, const QByteArray& fromName = {});

// Two entries C:\a.wav and C:\b.wav, title "テスト", recipient A, sender B: 2030 bytes.
QByteArray workedExample();
// Every text empty: 2006 zero bytes.
QByteArray allEmpty();
// Slots 0 to 999 all filled: "C:\snd\0000.wav" up to "C:\snd\0999.wav".
QByteArray thousandEntries();
QString thousandEntriesPath(int slot);

struct Named {
    QString name;
    QByteArray bytes;
};
// The fixtures small enough to seed the reader's fuzz target, each under a file name.
QList<Named> seedFixtures();

}  // namespace tw::test::plist
