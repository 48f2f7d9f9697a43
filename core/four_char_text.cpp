/*
 * Lays a number out as plain decimal digits, rounded by printf in exponent form, and cuts that
 * text to four characters for display.
 */
#include "core/four_char_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tw {

QString plainDecimalText(double value, int significantDigits) {
    if (!std::isfinite(value) || value == 0.0) {
        return QStringLiteral("0");
    }
    // Let printf do the rounding to significant digits, then lay the digits out without an
    // exponent.
    char buffer[64];
    // %e prints one digit before the point, so the precision is one less: 1234.5 at 7 digits gives
    // 1.234500e+03, hence digits 12345 and exponent 3.
    std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, value);
    const std::string text(buffer);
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
        // 0.00123 has exponent -3, so two zeros go between the point and 123.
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
