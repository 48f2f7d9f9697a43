#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace tw {

// Reads the whole text as a whole number; blanks, tabs and line breaks may stand around it.
// Nothing when any other character is left over.
std::optional<int> strictNumber(QStringView text);

// The number the text starts with (after blanks), or 0 when it starts with none: "123." reads
// as 123, "12.3秒" as 12.3, "abc" as 0.
double leadingValue(QStringView text);

// The leading value rounded to the nearest 16-bit value, ties to even.
qint16 lenientNumber(QStringView text);

// Characters as the user sees them: a pair of surrogates is one character.
qsizetype characterCount(QStringView text);

// The first `count` characters of the text, never ending between two halves of a pair.
QString firstCharacters(const QString& text, qsizetype count);

}  // namespace tw
