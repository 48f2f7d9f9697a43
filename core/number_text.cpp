/*
 * Turns typed text into numbers in a strict and a lenient way, and measures text in characters
 * instead of code units. The strict reading refuses the text at the first character that does not
 * fit. The lenient one collects what looks like a number into a clean string, lets Qt convert it,
 * and then rounds and clamps the result to 16 bits. Counting and cutting share one step width, so
 * both agree on where a character ends.
 */
#include "core/number_text.h"

#include <cmath>
#include <limits>

namespace tw {
namespace {

// Length in code units of the character that starts at `at`.
qsizetype characterWidth(QStringView text, qsizetype at) {
    // The bounds test comes before text[at + 1] is read. Half a pair standing alone counts as one
    // character of width 1, so a walk over the text still moves on.
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        return 2;
    }
    return 1;
}

// ASCII digits only; QChar::isDigit would also accept digits of other scripts, which the
// arithmetic on u'0' cannot handle.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Blanks that the lenient reading skips wherever they stand, even between digits.
bool isSkippedBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

}  // namespace

std::optional<int> strictNumber(QStringView text) {
    const QStringView number = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < number.size() && (number[at] == QLatin1Char('+') || number[at] == QLatin1Char('-'))) {
        negative = number[at] == QLatin1Char('-');
        ++at;
    }
    if (at == number.size()) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (; at < number.size(); ++at) {
        if (!isDigit(number[at])) {
            return std::nullopt;
        }
        value = value * 10 + (number[at].unicode() - u'0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // The sign is applied later, so the range is symmetric: "-2147483647" is read,
        // "-2147483648" gives nothing.
        if (value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

double leadingValue(QStringView text) {
    // Gather the leading number as plain ASCII: sign, digits, a fraction, an exponent.
    QString number;
    qsizetype at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && isSkippedBlank(text[at])) ++at;
    };
    auto takeDigits = [&] {
        bool any = false;
        // Blanks are skipped before each digit and after the last: "1 2 . 5" gathers "12.5".
        for (skipBlanks(); at < text.size() && isDigit(text[at]); skipBlanks()) {
            number += text[at++];
            any = true;
        }
        return any;
    };
    skipBlanks();
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-'))) {
        number += text[at++];
    }
    bool digits = takeDigits();
    if (at < text.size() && text[at] == QLatin1Char('.')) {
        number += text[at++];
        // takeDigits() stands first because || would skip the call, and with it the fraction, once
        // digits is true.
        digits = takeDigits() || digits;
    }
    if (!digits) {
        return 0.0;
    }
    if (at < text.size() && (text[at] == QLatin1Char('e') || text[at] == QLatin1Char('E'))) {
        const QString mantissa = number;
        number += QLatin1Char('e');
        ++at;
        skipBlanks();
        if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-'))) {
            number += text[at++];
        }
        if (!takeDigits()) {
            number = mantissa;  // "5e" reads as 5
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok) {
        // Only an exponent too large for a double gets here.
        return number.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

qint16 lenientNumber(QStringView text) {
    const double value = leadingValue(text);
    constexpr double lowest = std::numeric_limits<qint16>::min();
    constexpr double highest = std::numeric_limits<qint16>::max();
    // Clamped before the cast, since converting an out-of-range double is undefined; infinities
    // end here too. 40000 gives 32767, 2.5 gives 2 and 3.5 gives 4.
    if (value <= lowest) return std::numeric_limits<qint16>::min();
    if (value >= highest) return std::numeric_limits<qint16>::max();
    return static_cast<qint16>(std::nearbyint(value));
}

qsizetype characterCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype at = 0; at < text.size(); at += characterWidth(text, at)) {
        ++count;
    }
    return count;
}

QString firstCharacters(const QString& text, qsizetype count) {
    qsizetype at = 0;
    // A count beyond the end keeps the whole text; zero or less keeps nothing.
    for (qsizetype kept = 0; kept < count && at < text.size(); ++kept) {
        at += characterWidth(text, at);
    }
    return text.left(at);
}

}  // namespace tw
