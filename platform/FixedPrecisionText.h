// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Real numbers as the self-test lines of the projections show them: fixed-point text with a
// limited number of significant digits, switching to exponent form when the integer part does
// not fit. Independent of the process locale: the decimal separator is a parameter.
#pragma once

#include <string>

namespace wayferry {

// `value` as text with at most `precision` significant digits (clamped to 2..18) and `decimals`
// decimals (clamped to 0..18), by the program's one decimal rounding (AppendDecimalText in
// TextPrims.h) in exponent form when the integer part has more digits than the precision:
// 3560111.98 with precision 7 and 0 decimals gives "3560112"; 32.1644621758783 with precision 12
// and 8 decimals "32.16446218"; 12345678 with precision 7 and 0 decimals "1.234568E7"; -0.4
// with 0 decimals "0". NaN gives "NAN", the infinities "INF" and "-INF".
std::string FixedPrecisionText(double value, int precision, int decimals, char separator);

// The same with the decimal separator of the user's LC_NUMERIC ("." when it gives none).
std::string FixedPrecisionText(double value, int precision, int decimals);

}  // namespace wayferry
