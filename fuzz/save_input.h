#pragma once

// How the save target reads its input, shared with the tool that writes its seeds:
// byte 0 picks where the file fails (FakeReplacingFile::FailAt), bytes 1 and 2 are how many
// bytes it takes before a failing write (little-endian), and the rest are UTF-16LE code
// units: the title, the recipient, the sender, then the entries, separated by U+0000.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tw::fuzz {

struct SaveInput {
    int failAt = 0;  // 0 nowhere, 1 at a write, 2 at the flush, 3 at the commit
    qint64 room = 0;
    QString title;
    QString forName;
    QString fromName;
    QStringList entries;
};

inline SaveInput readSaveInput(const QByteArray& bytes) {
    SaveInput in;
    if (bytes.size() < 3) return in;
    in.failAt = static_cast<unsigned char>(bytes[0]) % 4;
    in.room = static_cast<unsigned char>(bytes[1]) | (static_cast<unsigned char>(bytes[2]) << 8);
    QString units((bytes.size() - 3) / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < units.size(); ++i) {
        const auto lo = static_cast<unsigned char>(bytes[3 + 2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[4 + 2 * i]);
        units[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    QStringList texts = units.split(QChar(u'\0'));
    in.title = texts.value(0);
    in.forName = texts.value(1);
    in.fromName = texts.value(2);
    in.entries = texts.mid(3);
    return in;
}

inline QByteArray writeSaveInput(const SaveInput& in) {
    QByteArray bytes;
    bytes.append(static_cast<char>(in.failAt));
    bytes.append(static_cast<char>(in.room & 0xFF));
    bytes.append(static_cast<char>((in.room >> 8) & 0xFF));
    const QString units =
        (QStringList{in.title, in.forName, in.fromName} + in.entries).join(QChar(u'\0'));
    for (QChar c : units) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

}  // namespace tw::fuzz
