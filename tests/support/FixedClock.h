// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// A run clock with a set name letter and date text, for the tests and the fuzz targets.
#pragma once

#include <string>
#include <utility>

#include "convert/RunClock.h"

namespace wayferry::test {

class FixedClock final : public RunClock {
 public:
  FixedClock(char letter, std::string date) : letter_(letter), date_(std::move(date)) {}
  char NameLetter() override { return letter_; }
  std::string DateText() override { return date_; }

 private:
  char letter_;
  std::string date_;
};

}  // namespace wayferry::test
