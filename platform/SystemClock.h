// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The system's side of the clock/locale seam: the name letter from the time of day in UTC, the
// date text in the user's short date format (LC_TIME), and the user's decimal separator
// (LC_NUMERIC). The process locale is never changed.
#pragma once

#include <ctime>
#include <string>

#include "convert/RunClock.h"

namespace wayferry {

class SystemRunClock : public RunClock {
 public:
  char NameLetter() override;
  // Read anew each second at most: a run that passes midnight changes its date text there.
  std::string DateText() override;

 private:
  std::time_t cachedSecond_ = -1;
  std::string cachedText_;
};

// The local date of `when` as strftime's "%x" gives it under the user's LC_TIME; "m/d/yy" when
// that gives nothing.
std::string ShortDateText(std::time_t when);

// The decimal separator of the user's LC_NUMERIC; "." when the locale gives none.
char UserDecimalSeparator();

}  // namespace wayferry
