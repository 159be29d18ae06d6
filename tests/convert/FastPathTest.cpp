// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The conversions' fast paths held to their general paths: exhaustively where the domain is small
// (every minute fraction of a receiver line, every short fraction text, every seconds text of a
// coordinate line), and on whole files of common lines with duplicates and exact halves.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "convert/DeviceLines.h"
#include "tests/support/FixedClock.h"
#include "convert/Sentences.h"
#include "convert/TextPrims.h"

namespace wayferry {
namespace {

// The general path's text when the fast path takes the line, and whether it took it.
bool FastAgreesWithGeneral(const std::string& line, bool& taken) {
  std::array<char, kMaxConvertedLine> fast{};
  const std::size_t length = detail::DeviceLineToTextFast(line, fast.data());
  taken = length != 0;
  if (!taken) return true;
  for (const bool routeFile : {false, true}) {
    std::string general;
    if (!detail::DeviceLineToTextGeneral(line, routeFile, general)) return false;
    if (general != std::string_view(fast.data(), length)) return false;
  }
  return true;
}

TEST(FastPath, EveryMinuteFractionOfAReceiverLine) {
  for (int thousandths = 0; thousandths < 1000; ++thousandths) {
    char fraction[4];
    std::snprintf(fraction, sizeof fraction, "%03d", thousandths);
    for (const char* sentence : {"$PMGNWPL,", "$PMGNTRK,"}) {
      for (const char* markers : {"NE", "NW", "SE", "SW"}) {
        const std::string line = std::string(sentence) + "3203." + fraction + "," + markers[0] +
                                 ",12512." + fraction + "," + markers[1] + ",00100,M,NORTH";
        bool taken = false;
        EXPECT_TRUE(FastAgreesWithGeneral(line, taken)) << line;
        EXPECT_TRUE(taken) << line;
      }
    }
  }
}

// Every text of four characters, drawn from those that decide how a fraction reads, in the place
// of the latitude's and of the longitude's ".mmm": the fast path takes exactly the three-digit
// fractions and agrees with the general path on them.
TEST(FastPath, EveryShortFractionTextOfAReceiverLine) {
  const std::string alphabet = "0123456789.+-eE ,NSW";
  const std::string base = "$PMGNWPL,3203.456,S,12512.345,W,0000,M,HOME,,a*00";
  for (const std::size_t place : {std::size_t{13}, std::size_t{25}}) {
    int taken = 0;
    std::string line = base;
    for (const char a : alphabet) {
      for (const char b : alphabet) {
        for (const char c : alphabet) {
          for (const char d : alphabet) {
            line[place] = a;
            line[place + 1] = b;
            line[place + 2] = c;
            line[place + 3] = d;
            bool wasTaken = false;
            ASSERT_TRUE(FastAgreesWithGeneral(line, wasTaken)) << line;
            taken += wasTaken ? 1 : 0;
          }
        }
      }
    }
    EXPECT_EQ(taken, 1000) << "fraction at " << place;
  }
}

// Every seconds text SS.ffffff from 00.000000 to 99.999999: the fast path's minute fraction (from
// whole microseconds) is the general path's (DecimalValue / 60, three decimals, less the first
// character), except at the exact halves and at a whole minute (which carries), which it leaves to
// the general path.
TEST(FastPath, EverySecondsTextOfACoordinateLine) {
#ifdef WAYFERRY_SANITIZED
  constexpr std::uint32_t kStep = 997;  // the sanitizers make every step ten times slower
#else
  constexpr std::uint32_t kStep = 1;
#endif
  std::uint32_t leftToGeneral = 0;
  std::string general;
  for (std::uint32_t microseconds = 0; microseconds < 100'000'000; microseconds += kStep) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%06u", microseconds / 1'000'000,
                  microseconds % 1'000'000);
    char fast[4];
    if (!detail::MinuteFractionOfMicroseconds(microseconds, fast)) {
      ++leftToGeneral;
      continue;
    }
    general.clear();
    AppendFixedText(general, DecimalValue(text) / 60.0, 3);
    if (CopyText(general, 2, 4) != std::string_view(fast, 4)) {
      FAIL() << text << ": general " << general << ", fast " << std::string_view(fast, 4);
    }
  }
  if (kStep == 1) {
    // The exact halves, and the 60000 microseconds from 59.97 s on that round to a whole minute
    // (whose first, 59.97 s, is a half as well).
    EXPECT_EQ(leftToGeneral, 100'000'000u / 60000 + 1 + 60000 - 1);
  }
}

// Whole files of common lines through the waypoint and the route conversion, fast and general:
// the same sentences, route sentences included, with duplicates (the route file's nudge moves
// them) and fractions on exact halves among them.
TEST(FastPath, WholeFilesAgreeWithTheGeneralPath) {
  std::mt19937 random(20261216);
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) {
    char line[64];
    const unsigned latitude = random() % 100'000'000, longitude = random() % 100'000'000;
    const bool half = i % 97 == 0;
    std::snprintf(line, sizeof line,
                  i % 2 ? "%04u%u.%06u %04u%02u.%06u" : "%04u%02u.%06u %04u%u.%06u",
                  static_cast<unsigned>(random() % 10000), latitude / 1'000'000,
                  half ? 30000u : latitude % 1'000'000, static_cast<unsigned>(random() % 10000),
                  longitude / 1'000'000, longitude % 1'000'000);
    lines.push_back(line);
    if (i % 10 == 0) lines.push_back(line);  // a duplicate
    if (i % 50 == 0) lines.push_back(line);  // and a third
  }
  for (const auto make : {&detail::MakeWaypointFileConversion, &detail::MakeRouteFileConversion}) {
    std::vector<std::string> written[2];
    for (const auto paths : {detail::Paths::kFast, detail::Paths::kGeneral}) {
      auto& out = written[paths == detail::Paths::kFast ? 0 : 1];
      test::FixedClock clock('K', "12/15/26");
      const auto conversion = make(paths);
      conversion->Begin(clock);
      std::string sentence;
      for (const auto& line : lines) {
        ASSERT_TRUE(conversion->ConvertToString(line, sentence));
        out.push_back(sentence);
      }
      conversion->WriteTrailer([&out](std::string_view line) { out.emplace_back(line); });
    }
    ASSERT_EQ(written[0].size(), written[1].size());
    for (std::size_t i = 0; i < written[0].size(); ++i) {
      ASSERT_EQ(written[0][i], written[1][i]) << "line " << i + 1;
    }
  }
}

}  // namespace
}  // namespace wayferry
