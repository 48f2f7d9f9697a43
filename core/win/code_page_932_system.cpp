#include "core/code_page_932_system.h"

#include <windows.h>

namespace tw {
namespace {

constexpr UINT kCodePage = 932;
constexpr DWORD kStrict = WC_NO_BEST_FIT_CHARS;

}  // namespace

bool native::codePage932ConverterAvailable() {
    return IsValidCodePage(kCodePage) != 0;
}

QString native::codePage932ConverterMissingText() {
    return QStringLiteral("Windows にコードページ932がありません。");
}

// The system's conversion keeps no state between calls.
struct native::CodePage932CharacterDecoder::State {};

native::CodePage932CharacterDecoder::CodePage932CharacterDecoder() = default;
native::CodePage932CharacterDecoder::~CodePage932CharacterDecoder() = default;

std::optional<QString> native::CodePage932CharacterDecoder::decode(QByteArrayView character) {
    const int inSize = static_cast<int>(character.size());
    const int needed =
        MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, character.data(), inSize, nullptr, 0);
    if (needed <= 0) return std::nullopt;
    QString text(needed, Qt::Uninitialized);
    MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, character.data(), inSize,
                        reinterpret_cast<wchar_t*>(text.data()), needed);
    return text;
}

// Converted strictly: a character the code page lacks is reported rather than written as the
// look-alike Windows would pick for it ("é" as "e", "¥" as "\"), which would name another file
// or change a name unseen. The few look-alikes the program does write are chosen before
// (windowsBestFit), as on every system.
std::optional<QByteArray> native::encodeCodePage932(QStringView text) {
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int inSize = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int needed =
        WideCharToMultiByte(kCodePage, kStrict, wide, inSize, nullptr, 0, nullptr, &usedDefault);
    if (needed <= 0 || usedDefault != FALSE) return std::nullopt;
    QByteArray bytes(needed, Qt::Uninitialized);
    WideCharToMultiByte(kCodePage, kStrict, wide, inSize, bytes.data(), needed, nullptr,
                        &usedDefault);
    if (usedDefault != FALSE) return std::nullopt;
    return bytes;
}

}  // namespace tw
