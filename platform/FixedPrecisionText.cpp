// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "platform/FixedPrecisionText.h"

#include <algorithm>

#include "platform/SystemClock.h"
#include "convert/TextPrims.h"

namespace wayferry {

// Formats a double by handing AppendDecimalText a style with exponent form allowed, and the
// shorter overload adds the user's own separator. Limits out of range are moved to the nearest
// allowed value, so no call is refused.
std::string FixedPrecisionText(double value, int precision, int decimals, char separator) {
  std::string text;
  AppendDecimalText(text, value,
                    DecimalStyle{.precision = std::clamp(precision, 2, 18),
                                 .decimals = std::clamp(decimals, 0, 18),
                                 .separator = separator,
                                 .exponentForm = true});
  return text;
}

std::string FixedPrecisionText(double value, int precision, int decimals) {
  // The separator is asked for on each call, so a changed locale setting shows in the next text.
  return FixedPrecisionText(value, precision, decimals, UserDecimalSeparator());
}

}  // namespace wayferry
