#include "core/four_char_text.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <string>

namespace tw {

QString plainDecimalText(double value, int significantDigits) {
    if (!std::isfinite(value) || value == 0.0) {
        return QStringLiteral("0");
    }
    // Let the standard library do the rounding to significant digits (the exact rounding of
    // printf's "%.*e", without its format parsing and locale, which were most of the cost of a
    // run's progress texts), then lay the digits out without an exponent.
    char buffer[64];
    const std::to_chars_result written = std::to_chars(
        std::begin(buffer), std::end(buffer), value, std::chars_format::scientific,
        significantDigits - 1);
    const std::string text(std::begin(buffer), written.ptr);
    const bool negative = text.front() == '-';
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (text[i] != '.') digits += text[i];
    }
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    if (exponent >= 0) {
        const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            out = digits + std::string(integerDigits - digits.size(), '0');
        } else {
            out = digits.substr(0, integerDigits) + '.' + digits.substr(integerDigits);
        }
    } else {
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    if (negative) out.insert(out.begin(), '-');
    return QString::fromLatin1(out.c_str());
}

QString fourCharText(float value) {
    // Seven digits hide what widening adds: 0.1f becomes 0.10000000149 but reads 0.1. The sign and
    // the point count towards the four, so -0.56 gives -0.5.
    return plainDecimalText(static_cast<double>(value), 7).left(4);
}

QString fourCharText(double value) {
    return plainDecimalText(value, 15).left(4);
}

}  // namespace tw
