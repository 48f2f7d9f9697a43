#include "core/code_page_932.h"

#include <windows.h>

#include <optional>
#include <utility>

namespace tw {
namespace {

constexpr UINT kCodePage = 932;
constexpr char16_t kReplacement = 0xFFFD;
constexpr DWORD kStrict = WC_NO_BEST_FIT_CHARS;

bool isLeadByte(uchar b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrailByte(uchar b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The system's own conversion; nothing when a byte or a pair has no character.
std::optional<QString> systemDecode(QByteArrayView bytes) {
    const int inSize = static_cast<int>(bytes.size());
    const int needed =
        MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), inSize, nullptr, 0);
    if (needed <= 0) return std::nullopt;
    QString text(needed, Qt::Uninitialized);
    MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), inSize,
                        reinterpret_cast<wchar_t*>(text.data()), needed);
    return text;
}

// The whole-text conversion cannot say where it went wrong, so a text with errors is decoded
// again one character at a time.
QString decodeByCharacter(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const bool pair = isLeadByte(static_cast<uchar>(bytes[i])) && i + 1 < bytes.size() &&
                          isTrailByte(static_cast<uchar>(bytes[i + 1]));
        const qsizetype width = pair ? 2 : 1;
        const std::optional<QString> one = systemDecode(bytes.sliced(i, width));
        text.append(one && !one->isEmpty() ? *one : QString(QChar(kReplacement)));
        i += width;
    }
    return text;
}

// Converted strictly: a character the code page lacks is reported rather than written as the
// look-alike Windows would pick for it ("é" as "e", "¥" as "\"), which would name another file
// or change a name unseen. The few look-alikes the program does write are chosen before
// (windowsBestFit), as on every system.
struct SystemEncoded {
    QByteArray bytes;
    bool lacking = false;
};

SystemEncoded systemEncode(QStringView text) {
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int inSize = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int needed =
        WideCharToMultiByte(kCodePage, kStrict, wide, inSize, nullptr, 0, nullptr, &usedDefault);
    if (needed <= 0) return {{}, true};
    QByteArray bytes(needed, Qt::Uninitialized);
    WideCharToMultiByte(kCodePage, kStrict, wide, inSize, bytes.data(), needed, nullptr,
                        &usedDefault);
    return {bytes, usedDefault != FALSE};
}

qsizetype firstUnencodable(QStringView text) {
    qsizetype i = 0;
    while (i < text.size()) {
        const bool surrogatePair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype width = surrogatePair ? 2 : 1;
        if (systemEncode(text.sliced(i, width)).lacking) return i;
        i += width;
    }
    return 0;  // only the whole text failed: blame its start
}

}  // namespace

QString codePage932ConverterMissing() {
    if (IsValidCodePage(kCodePage) == 0) {
        return QStringLiteral("Windows にコードページ932がありません。");
    }
    return {};
}

Cp932Decoded decodeCodePage932(QByteArrayView bytes) {
    Cp932Decoded result;
    if (bytes.isEmpty()) return result;
    if (const std::optional<QString> text = systemDecode(bytes)) {
        result.text = *text;
    } else {
        result.invalidBytes = true;
        result.text = decodeByCharacter(bytes);
    }
    return result;
}

Cp932Encoded encodeCodePage932(QStringView text) {
    Cp932Encoded result;
    if (text.isEmpty()) return result;
    SystemEncoded encoded = systemEncode(text);
    if (encoded.lacking) {
        result.badPosition = firstUnencodable(text);
        return result;
    }
    result.bytes = std::move(encoded.bytes);
    return result;
}

}  // namespace tw
