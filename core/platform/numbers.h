#pragma once

#include <QString>

namespace formdesk {

// Numeric reading of text: the number at the start, blanks anywhere skipped,
// '.' as the decimal point, an optional sign; 0 when there is none.
// " 2 45 7" -> 2457, "24 and 57" -> 24, "1,000" -> 1, "$5" -> 0.
double numericValue(const QString& text);

// True when the whole text (blanks around allowed) is one number: "1.5", " -3 ".
bool readsAsNumber(const QString& text);

// One decimal, halves away from zero: 2.25 -> "2.3", 12 -> "12.0".
QString formatOneDecimal(double value);

// Whole-number rounding with halves to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
int roundHalfEven(double value);

// The number as find criteria spell it: a leading blank stands in for the sign
// of a number that is not negative. 459 -> " 459", -459 -> "-459".
QString numberTextWithSignPlace(double value);

} // namespace formdesk
