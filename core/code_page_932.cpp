#include "core/code_page_932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tw {
namespace {

constexpr QStringConverter::Flags kFlags = QStringConverter::Flag::Stateless;
constexpr char16_t kReplacement = 0xFFFD;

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

// The whole-text decoder drops a lead byte left alone at the end and cannot say where it
// went wrong, so a text with errors is decoded again one character at a time.
QString decodeByCharacter(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const bool pair = isLeadByte(static_cast<uchar>(bytes[i])) && i + 1 < bytes.size() &&
                          isTrailByte(static_cast<uchar>(bytes[i + 1]));
        const qsizetype width = pair ? 2 : 1;
        QStringDecoder decoder = makeDecoder();
        const QString one = decoder(bytes.sliced(i, width));
        if (decoder.hasError() || one.isEmpty()) {
            text.append(QChar(kReplacement));
        } else {
            text.append(one);
        }
        i += width;
    }
    return text;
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
    QStringDecoder decoder = makeDecoder();
    if (!decoder.isValid()) {
        result.converterMissing = true;
        return result;
    }
    // decode() converts only when its result is taken, so the flag is read afterwards.
    result.text = decoder(bytes);
    if (decoder.hasError()) {
        result.invalidBytes = true;
        result.text = decodeByCharacter(bytes);
    }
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
