// Prints the program's code page 932 tables, so that the Linux and the Windows builds can be
// compared line by line:
//   D <bytes> <UTF-16 units>   every single byte and every lead and trail byte pair, decoded
//   E <UTF-16 unit> <bytes>    every character of the basic plane but the surrogates, encoded
// "bad" stands for bytes that decode with a replacement, or a character that cannot be written.
#include "core/code_page_932.h"

#include <cstdio>

namespace {

QByteArray hex(const QByteArray& bytes) {
    return bytes.toHex().toUpper();
}

QByteArray unitsHex(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    }
    return out;
}

void decodeLine(const QByteArray& bytes) {
    const tw::Cp932Decoded decoded = tw::decodeCodePage932(bytes);
    const QByteArray text = decoded.invalidBytes ? QByteArrayLiteral("bad") : unitsHex(decoded.text);
    std::printf("D %s %s\n", hex(bytes).constData(), text.constData());
}

bool isLead(int b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

int main() {
    for (int b = 1; b <= 0xFF; ++b) {
        decodeLine(QByteArray(1, static_cast<char>(b)));
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLead(lead)) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
            decodeLine(QByteArray(pair, 2));
        }
    }
    for (int unit = 1; unit <= 0xFFFF; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        const QChar c(static_cast<char16_t>(unit));
        const tw::Cp932Encoded encoded = tw::encodeCodePage932(QStringView(&c, 1));
        std::printf("E %04X %s\n", unit,
                    encoded.ok() ? hex(encoded.bytes).constData() : "bad");
    }
    return 0;
}
