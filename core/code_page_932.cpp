#include "core/code_page_932.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace tw {
namespace {

constexpr QStringConverter::Flags kFlags = QStringConverter::Flag::Stateless;
constexpr char16_t kReplacement = 0xFFFD;
// What the converter gives for a single byte it has no character for, as well as for 1A.
constexpr char16_t kSubstitute = 0x001A;

// A converter is made afresh for every text: its error flag is sticky, and a reused
// decoder would join a lone lead byte to the first byte of the next text.
QStringDecoder makeDecoder() {
    return QStringDecoder(kCodePage932Name, kFlags);
}
QStringEncoder makeEncoder() {
    return QStringEncoder(kCodePage932Name, kFlags);
}

bool isLeadByte(uchar b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrailByte(uchar b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// What one character of the code page decodes to: a single byte, or a lead byte and its
// trail byte; kReplacement when the code page has no such character.
QString decodeCharacter(QByteArrayView character, bool& invalid) {
    QStringDecoder decoder = makeDecoder();
    const QString one = decoder(character);
    invalid = decoder.hasError() || one.isEmpty();
    return invalid ? QString(QChar(kReplacement)) : one;
}

// Marks in the table a character that does not decode to one unit other than kReplacement,
// which is then decoded on its own. A noncharacter: no code page gives it.
constexpr char16_t kDecodedApart = 0xFFFF;

// Every character's decoding, made once from the converter. Texts are then decoded by
// lookups alone, in the same time whether or not they are damaged: the converter itself
// takes twenty times as long over invalid bytes, and one made for each of their characters
// a hundred times as long.
class CharacterTable {
public:
    CharacterTable() {
        if (!decoder_.isValid()) return;
        converterValid_ = true;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            single_.at(b) = entry(QByteArrayView(&byte, 1));
            if (!isLeadByte(static_cast<uchar>(b))) continue;
            for (int t = 0; t < 256; ++t) {
                if (!isTrailByte(static_cast<uchar>(t))) continue;
                const std::array<char, 2> bytes{byte, static_cast<char>(t)};
                pair_.at((b << 8) | t) = entry(QByteArrayView(bytes.data(), 2));
            }
        }
    }

    bool converterValid() const { return converterValid_; }
    char16_t single(uchar byte) const { return single_[byte]; }
    char16_t pair(uchar lead, uchar trail) const { return pair_[(lead << 8) | trail]; }

private:
    char16_t entry(QByteArrayView character) {
        // A converter used again is quick, but it may miss an error and give its substitute
        // (U+001A or U+FFFD) as if it were the character: only any other one character is
        // taken from it, and the rest is asked of a fresh converter, which tells.
        const QString quick = decoder_(character);
        if (!decoder_.hasError() && quick.size() == 1 && quick[0] != QChar(kSubstitute) &&
            quick[0] != QChar(kReplacement) && quick[0] != QChar(kDecodedApart)) {
            return quick[0].unicode();
        }
        decoder_ = makeDecoder();
        bool invalid = false;
        const QString one = decodeCharacter(character, invalid);
        if (invalid) return kReplacement;
        const bool oneUnit =
            one.size() == 1 && one[0] != QChar(kReplacement) && one[0] != QChar(kDecodedApart);
        return oneUnit ? one[0].unicode() : kDecodedApart;
    }

    QStringDecoder decoder_ = makeDecoder();
    bool converterValid_ = false;
    std::array<char16_t, 256> single_{};
    std::array<char16_t, std::size_t{256} * 256> pair_{};  // by lead byte * 256 + trail byte
};

const CharacterTable& characterTable() {
    static const CharacterTable table;
    return table;
}

// One character at a time, as the converter would decode each alone: a lead byte left
// alone at the end, which a whole-text conversion drops, then becomes a replacement too.
void decodeByCharacter(const CharacterTable& table, QByteArrayView bytes, Cp932Decoded& out) {
    // No character is longer than the bytes it came from, bar one decoded apart.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* units = reinterpret_cast<char16_t*>(text.data());
    qsizetype written = 0;
    bool invalid = false;
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const auto first = static_cast<uchar>(bytes[i]);
        const auto next = i + 1 < size ? static_cast<uchar>(bytes[i + 1]) : uchar{0};
        const bool pair = isLeadByte(first) && i + 1 < size && isTrailByte(next);
        const char16_t unit = pair ? table.pair(first, next) : table.single(first);
        const qsizetype width = pair ? 2 : 1;
        if (unit == kDecodedApart) {
            bool apartInvalid = false;
            const QString apart = decodeCharacter(bytes.sliced(i, width), apartInvalid);
            invalid = invalid || apartInvalid;
            // Room again for the rest (new characters of a resize are left as they are).
            text.truncate(written);
            text.append(apart);
            text.resize(written + apart.size() + (size - i - width));
            units = reinterpret_cast<char16_t*>(text.data());
            written += apart.size();
        } else {
            units[written++] = unit;
            invalid = invalid || unit == kReplacement;
        }
        i += width;
    }
    text.truncate(written);
    out.text = std::move(text);
    out.invalidBytes = invalid;
}

// A character the code page has, and that reads back as itself: the converter maps a few
// characters one way only (U+F86F is written as 87 82, which reads as "№").
bool encodesFaithfully(QStringView character) {
    QStringEncoder encoder = makeEncoder();
    const QByteArray bytes = encoder(character);
    if (encoder.hasError()) return false;
    QStringDecoder decoder = makeDecoder();
    const QString back = decoder(bytes);
    return !decoder.hasError() && back == character;
}

qsizetype firstUnencodable(QStringView text) {
    qsizetype i = 0;
    while (i < text.size()) {
        const bool surrogatePair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype width = surrogatePair ? 2 : 1;
        if (!encodesFaithfully(text.sliced(i, width))) return i;
        i += width;
    }
    return 0;  // only the whole text failed: blame its start
}

}  // namespace

QString codePage932ConverterMissing() {
    if (!makeDecoder().isValid() || !makeEncoder().isValid()) {
        return QStringLiteral("Qt に変換器「%1」がありません（ICU が必要です）。")
            .arg(QLatin1String(kCodePage932Name));
    }
    return {};
}

Cp932Decoded decodeCodePage932(QByteArrayView bytes) {
    Cp932Decoded result;
    if (bytes.isEmpty()) return result;
    const CharacterTable& table = characterTable();
    if (!table.converterValid()) {
        result.converterMissing = true;
        return result;
    }
    decodeByCharacter(table, bytes, result);
    return result;
}

Cp932Encoded encodeCodePage932(QStringView text) {
    Cp932Encoded result;
    if (text.isEmpty()) return result;
    QStringEncoder encoder = makeEncoder();
    if (!encoder.isValid()) {
        result.converterMissing = true;
        return result;
    }
    result.bytes = encoder(text);
    // An unrepresentable character comes out as FC FC; only the flag tells. A one-way
    // mapping shows only when the bytes are read back.
    if (encoder.hasError() || decodeCodePage932(result.bytes).text != text) {
        result.badPosition = firstUnencodable(text);
        result.bytes.clear();
    }
    return result;
}

}  // namespace tw
