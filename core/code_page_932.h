#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tw {

// Play-list files hold their texts in Microsoft's code page 932, which differs from plain
// Shift_JIS in a few common characters ("～" is 81 60) and adds the NEC and IBM rows.
// Qt reaches that table through ICU under this name; Windows has it as its own code page 932.
inline constexpr char kCodePage932Name[] = "windows-31j";

// What keeps the converter from serving play-list files, in words for the user (Japanese);
// empty when it works. Run once at start-up.
QString codePage932Problem();
// Why this system has no converter at all (Japanese), or empty.
QString codePage932ConverterMissing();
bool codePage932Available();

struct Cp932Decoded {
    QString text;
    bool invalidBytes = false;      // some bytes became U+FFFD
    bool converterMissing = false;  // nothing was decoded
};

// Never fails on the bytes: every invalid byte or pair, a lone lead byte at the end
// included, becomes one U+FFFD in place.
Cp932Decoded decodeCodePage932(QByteArrayView bytes);

struct Cp932Encoded {
    QByteArray bytes;
    qsizetype badPosition = -1;  // index in the text of the first character the code page lacks
    bool converterMissing = false;
    bool ok() const { return badPosition < 0 && !converterMissing; }
};

Cp932Encoded encodeCodePage932(QStringView text);

// Six characters that input methods outside Windows give but the code page lacks, such as
// the wave dash "〜", turned into the full-width forms Windows itself writes for them
// ("～" and so on, its best-fit mapping). Every other character stays as it is.
QString windowsBestFit(QStringView text);

}  // namespace tw
