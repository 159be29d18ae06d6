// Real numbers as the self-test lines of the projections show them: fixed-point text with a
// limited number of significant digits, switching to exponent form when the integer part does
// not fit. Independent of the process locale: the decimal separator is a parameter.
#pragma once

#include <string>

namespace wayferry {

// `value` as text with at most `precision` significant digits (clamped to 2..18) and `decimals`
// decimals (clamped to 0..18):
// - The magnitude is taken to 18 significant digits; E is the number of its digits before the
//   decimal point (0 or negative below 1).
// - The digits are rounded half away from zero after digit min(E + decimals, precision); a
//   value with no digit left (E + decimals below 0, or all rounded away) is zero and has no
//   sign: -0.4 with 0 decimals gives "0", -0.6 gives "-1".
// - When E exceeds the precision: exponent form, "-" for a negative value, the first digit,
//   `separator` and the further digits if any (trailing zeros dropped), then "E" and E - 1
//   (12345678 with precision 7 and 0 decimals gives "1.234568E7").
// - Otherwise fixed form: "-" for a negative value, the integer digits ("0" below 1), and when
//   decimals > 0 `separator` and exactly `decimals` digits (3560111.98 with precision 7 and 0
//   decimals gives "3560112"; 32.1644621758783 with precision 12 and 8 decimals "32.16446218").
// NaN gives "NAN", the infinities "INF" and "-INF".
std::string FixedPrecisionText(double value, int precision, int decimals, char separator);

// The same with the decimal separator of the user's LC_NUMERIC ("." when it gives none).
std::string FixedPrecisionText(double value, int precision, int decimals);

}  // namespace wayferry
