#include "core/code_page_932.h"

#include "core/code_page_932_system.h"

#include <array>

namespace tw {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isLeadByte(uchar b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrailByte(uchar b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// What one character of the code page decodes to: a single byte, or a lead byte and its
// trail byte; kReplacement when the code page has no such character.
QString decodeCharacter(QByteArrayView character, bool& invalid) {
    const std::optional<QString> one = native::CodePage932CharacterDecoder().decode(character);
    invalid = !one.has_value();
    return invalid ? QString(QChar(kReplacement)) : *one;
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
        if (!native::codePage932ConverterAvailable()) return;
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
        const std::optional<QString> one = decoder_.decode(character);
        if (!one) return kReplacement;
        const bool oneUnit = one->size() == 1 && (*one)[0] != QChar(kReplacement) &&
                             (*one)[0] != QChar(kDecodedApart);
        return oneUnit ? (*one)[0].unicode() : kDecodedApart;
    }

    native::CodePage932CharacterDecoder decoder_;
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

// A character the code page has, and that reads back as itself: a converter may map a few
// characters one way only (U+F86F is written as 87 82, which reads as "№").
bool encodesFaithfully(QStringView character) {
    const std::optional<QByteArray> bytes = native::encodeCodePage932(character);
    if (!bytes) return false;
    bool invalid = false;
    const QString back = decodeCharacter(*bytes, invalid);
    return !invalid && back == character;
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
    return native::codePage932ConverterAvailable() ? QString()
                                                   : native::codePage932ConverterMissingText();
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
    if (!native::codePage932ConverterAvailable()) {
        result.converterMissing = true;
        return result;
    }
    std::optional<QByteArray> bytes = native::encodeCodePage932(text);
    // A one-way mapping shows only when the bytes are read back.
    if (!bytes || decodeCodePage932(*bytes).text != text) {
        result.badPosition = firstUnencodable(text);
        return result;
    }
    result.bytes = std::move(*bytes);
    return result;
}

}  // namespace tw
