#pragma once

#include <QString>

namespace tw {

// The short form in which a playback shows its fractional figures: the plain decimal text
// of the value (7 significant digits for single precision, 15 for double), cut to its first
// four characters. The cut truncates; it never rounds.
QString fourCharText(float value);
QString fourCharText(double value);

// Plain decimal text of a value rounded to `significantDigits`: no exponent, no trailing
// zeros in the fraction, no point without fraction digits, "0" before the point below 1.
QString plainDecimalText(double value, int significantDigits);

}  // namespace tw
