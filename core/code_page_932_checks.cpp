#include "core/code_page_932.h"
#include "core/code_page_932_system.h"

#include <array>

namespace tw {
namespace {

struct Sample {
    const char16_t* text;
    const char* bytes;
};

// Characters whose bytes tell Microsoft's table from plain Shift_JIS and show that the
// extension rows are there.
constexpr std::array<Sample, 8> kSamples{{
    {u"～", "\x81\x60"},
    {u"－", "\x81\x7C"},
    {u"∥", "\x81\x61"},
    {u"￢", "\x81\xCA"},
    {u"①", "\x87\x40"},
    {u"髙", "\xFB\xFC"},
    {u"ｱ", "\xB1"},
    {u"\\", "\\"},
}};

struct BestFit {
    char16_t from;
    char16_t to;
};

constexpr std::array<BestFit, 6> kBestFit{{
    {u'\u301C', u'\uFF5E'},  // wave dash → full-width tilde, 81 60
    {u'\u2016', u'\u2225'},  // double vertical line → parallel to, 81 61
    {u'\u2212', u'\uFF0D'},  // minus sign → full-width hyphen-minus, 81 7C
    {u'\u00A2', u'\uFFE0'},  // cent sign → full-width cent, 81 91
    {u'\u00A3', u'\uFFE1'},  // pound sign → full-width pound, 81 92
    {u'\u00AC', u'\uFFE2'},  // not sign → full-width not, 81 CA
}};

QString hexBytes(QByteArrayView bytes) {
    return QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper());
}

}  // namespace

QString codePage932Problem() {
    const QString unusable =
        QStringLiteral("再生リストファイルの文字コード（コードページ932）を変換できません。");
    if (const QString missing = codePage932ConverterMissing(); !missing.isEmpty()) {
        return unusable + QLatin1Char('\n') + missing;
    }
    // Each sample is one character, asked of the system's converter itself, from which the
    // table of every character that texts are read by is made: made here, that table would
    // take a fifth of the start-up, and the first play list read makes it anyway.
    native::CodePage932CharacterDecoder decoder;
    for (const Sample& sample : kSamples) {
        const QString text = QString::fromUtf16(sample.text);
        const QByteArray expected(sample.bytes);
        const std::optional<QByteArray> encoded = native::encodeCodePage932(text);
        const std::optional<QString> decoded = decoder.decode(expected);
        if (!encoded || *encoded != expected) {
            return unusable + QStringLiteral("\n「%1」が %2 になりません（%3）。")
                                  .arg(text, hexBytes(expected),
                                       hexBytes(encoded.value_or(QByteArray())));
        }
        if (!decoded || *decoded != text) {
            return unusable +
                   QStringLiteral("\n%1 が「%2」になりません。").arg(hexBytes(expected), text);
        }
    }
    return {};
}

bool codePage932Available() {
    return codePage932Problem().isEmpty();
}

QString windowsBestFit(QStringView text) {
    QString out = text.toString();
    for (QChar& c : out) {
        for (const BestFit& fit : kBestFit) {
            if (c.unicode() == fit.from) c = QChar(fit.to);
        }
    }
    return out;
}

}  // namespace tw
