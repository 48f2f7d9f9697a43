/*
 * Turns numbers into short plain decimal text for display, and reads a number back from the start
 * of a text. Both fourCharText overloads get digits without an exponent from plainDecimalText and
 * keep the first four characters, so figures are cut, not rounded: 66.666 reads "66.6".
 * leadingNumber goes the other way and gives 0 when no plain decimal starts the text.
 */
#include "playback/four_char_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tw {

QString plainDecimalText(double value, int significantDigits) {
    // Zero leaves early so that negative zero does not come out as "-0".
    if (!std::isfinite(value) || value == 0.0) {
        return QStringLiteral("0");
    }
    // Let printf do the rounding to significant digits, then lay the digits out without an
    // exponent.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, value);
    const std::string text(buffer);
    const bool negative = text.front() == '-';
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (text[i] != '.') digits += text[i];
    }
    // Read after printf has rounded, so a carry is counted: 9.99999999 at 7 digits prints as
    // 1.000000e+01 and comes out as "10".
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    // With 7 digits, 12.5 gives digits "125" and exponent 1, so "12.5"; 1500 gives "15" and
    // exponent 3, padded to "1500"; 0.05 gives "5" and exponent -2, so "0.05".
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

// Seven digits hide the noise of widening a float: 0.1f at 15 digits would be 0.100000001490116
// and cut to "0.10" instead of "0.1".
QString fourCharText(float value) {
    return plainDecimalText(static_cast<double>(value), 7).left(4);
}

QString fourCharText(double value) { return plainDecimalText(value, 15).left(4); }

double leadingNumber(const QString& text) {
    const QByteArray latin = text.trimmed().toLatin1();
    const char* begin = latin.constData();
    char* end = nullptr;
    // strtod would also take hexadecimal, "inf" and "nan"; only a plain decimal start counts.
    std::size_t i = 0;
    if (latin.size() > 0 && (begin[0] == '+' || begin[0] == '-')) i = 1;
    // The length is tested first, so an empty text or a lone sign ends here.
    if (static_cast<qsizetype>(i) >= latin.size() ||
        !(std::isdigit(static_cast<unsigned char>(begin[i])) || begin[i] == '.')) {
        return 0.0;
    }
    if (begin[i] == '0' && static_cast<qsizetype>(i + 1) < latin.size() &&
        (begin[i + 1] == 'x' || begin[i + 1] == 'X')) {
        return 0.0;
    }
    const double value = std::strtod(begin, &end);
    // A lone "." passes the checks above, but strtod then consumes nothing.
    return end == begin ? 0.0 : value;
}

}  // namespace tw
