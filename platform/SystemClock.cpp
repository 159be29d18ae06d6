// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "platform/SystemClock.h"

#include <langinfo.h>
#include <locale.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace wayferry {

namespace {

// The user's locale for one category, from the environment (LC_ALL, LC_x, LANG), or the "C"
// locale when that one is not installed.
locale_t UserLocale(int categoryMask) {
  locale_t locale = ::newlocale(categoryMask, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) {
    locale = ::newlocale(categoryMask, "C", static_cast<locale_t>(nullptr));
  }
  return locale;
}

}  // namespace

char SystemRunClock::NameLetter() {
  using namespace std::chrono;
  const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  constexpr std::int64_t kMillisecondsPerDay = 24 * 60 * 60 * 1000;
  return NameLetterFromTime(static_cast<std::uint32_t>(now % kMillisecondsPerDay));
}

std::string SystemRunClock::DateText() {
  const std::time_t now = std::time(nullptr);
  if (now != cachedSecond_) {
    cachedText_ = ShortDateText(now);
    cachedSecond_ = now;
  }
  return cachedText_;
}

std::string ShortDateText(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[128] = {};
  std::size_t length = 0;
  if (const locale_t locale = UserLocale(LC_TIME_MASK); locale != static_cast<locale_t>(nullptr)) {
    length = ::strftime_l(text, sizeof text, "%x", &local, locale);
    ::freelocale(locale);
  }
  if (length > 0) return std::string(text, length);
  return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
         std::to_string(local.tm_year % 100 / 10) + std::to_string(local.tm_year % 10);
}

char UserDecimalSeparator() {
  // Looking a locale up reads its files; the answer depends on these variables alone, so it is
  // kept until one of them changes.
  static thread_local std::string lookedUpFor;
  static thread_local char cached = 0;
  std::string settings;
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    if (const char* value = std::getenv(name)) settings += value;
    settings += '\0';
  }
  if (cached != 0 && settings == lookedUpFor) return cached;

  char separator = '.';
  if (const locale_t locale = UserLocale(LC_NUMERIC_MASK);
      locale != static_cast<locale_t>(nullptr)) {
    const char* radix = ::nl_langinfo_l(RADIXCHAR, locale);
    if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') separator = radix[0];
    ::freelocale(locale);
  }
  lookedUpFor = std::move(settings);
  cached = separator;
  return separator;
}

}  // namespace wayferry
