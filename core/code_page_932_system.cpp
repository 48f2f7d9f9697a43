#include "core/code_page_932_system.h"

#include "core/code_page_932.h"

#include <QStringDecoder>
#include <QStringEncoder>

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

std::optional<QString> decodeAlone(QByteArrayView character) {
    QStringDecoder decoder = makeDecoder();
    QString one = decoder(character);
    if (decoder.hasError() || one.isEmpty()) return std::nullopt;
    return one;
}

}  // namespace

bool native::codePage932ConverterAvailable() {
    return makeDecoder().isValid() && makeEncoder().isValid();
}

QString native::codePage932ConverterMissingText() {
    return QStringLiteral("Qt に変換器「%1」がありません（ICU が必要です）。")
        .arg(QLatin1String(kCodePage932Name));
}

struct native::CodePage932CharacterDecoder::State {
    QStringDecoder decoder = makeDecoder();
};

native::CodePage932CharacterDecoder::CodePage932CharacterDecoder()
    : state_(std::make_unique<State>()) {}
native::CodePage932CharacterDecoder::~CodePage932CharacterDecoder() = default;

std::optional<QString> native::CodePage932CharacterDecoder::decode(QByteArrayView character) {
    // A converter used again is quick, but it may miss an error and give its substitute
    // (U+001A or U+FFFD) as if it were the character: only any other one character is taken
    // from it, and the rest is asked of a fresh converter, which tells.
    QString quick = state_->decoder(character);
    if (!state_->decoder.hasError() && quick.size() == 1 && quick[0] != QChar(kSubstitute) &&
        quick[0] != QChar(kReplacement)) {
        return quick;
    }
    state_->decoder = makeDecoder();
    return decodeAlone(character);
}

std::optional<QByteArray> native::encodeCodePage932(QStringView text) {
    QStringEncoder encoder = makeEncoder();
    QByteArray bytes = encoder(text);
    // An unrepresentable character comes out as FC FC; only the flag tells.
    if (encoder.hasError()) return std::nullopt;
    return bytes;
}

}  // namespace tw
