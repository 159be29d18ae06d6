// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Fuzz target: the text-to-device line conversions, coordinate text to a waypoint file and to a
// route file (MakeWaypointFileConversion, MakeRouteFileConversion).
//
// Layout of the input: byte 0 picks the name letter (a capital stands for itself, any other byte
// for 'A' plus its distance from 'A' mod 26), the bytes up to the first LF are the date text, the
// rest is the coordinate text, one line per LF (a last line without LF counts, an empty piece
// after the last LF does not), up to kMaxLines lines. Both conversions run over the same lines as the conversion run
// drives them: Begin, Convert per line, WriteTrailer; an EConvertError ends the run at its line,
// as it does the real run. Checked:
// - every sentence written starts with "$PMGN" and ends with "*" and two upper-case hexadecimal
//   digits, the exclusive-or of the characters between "$" and that "*";
// - exactly the lines of blanks and control characters alone (codes 0-32) are skipped; waypoint
//   sentence n (from 0) is "$PMGNWPL,..." ending in its name (letter, n with zeros to four
//   digits), ",,a" and the checksum;
// - the waypoint file ends with the terminator alone; the route file ends with one route sentence
//   per two waypoints in routes of at most 21 sentences (count, place, route number, name with
//   the date text less ",", "*" and control characters, the two waypoint names) and the
//   terminator;
// - only the route file raises, and only "'TEXT' is not a valid integer value", TEXT whole (a
//   NUL byte included); the waypoint file converts every line.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "convert/Errors.h"
#include "tests/support/FixedClock.h"
#include "convert/LineConversion.h"
#include "convert/Sentences.h"

namespace {

using wayferry::EConvertError;
using wayferry::LineConversion;

void Require(bool holds, const char* what, std::string_view text) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\ntext: %.*s\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

using wayferry::test::FixedClock;

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The harness's own checks are kept out of the coverage instrumentation: they would slow every run
// down without telling the fuzzer anything about the conversions.
#define NO_COVERAGE __attribute__((noinline, no_sanitize("coverage")))

NO_COVERAGE void CheckSentence(std::string_view sentence) {
  Require(sentence.substr(0, 5) == "$PMGN", "a sentence does not start with $PMGN", sentence);
  Require(sentence.size() >= 8, "a sentence is too short", sentence);
  const std::size_t star = sentence.size() - 3;
  Require(sentence[star] == '*' && IsUpperHex(sentence[star + 1]) && IsUpperHex(sentence[star + 2]),
          "a sentence does not end in * and two upper-case hex digits", sentence);
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  static constexpr char kHex[] = "0123456789ABCDEF";
  const char expected[2] = {kHex[sum >> 4], kHex[sum & 0xF]};
  Require(sentence.substr(star + 1) == std::string_view(expected, 2), "a checksum is wrong",
          sentence);
}

// The letter and n with zeros to four digits ("K0007", "K12345").
NO_COVERAGE std::string WaypointName(char letter, std::int64_t n) {
  std::string digits = std::to_string(n);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return letter + digits;
}

// Whether a waypoint sentence ends in ",NAME,,a*" and its checksum, NAME being the letter and n
// with zeros to four digits; checked once a line, so without building strings.
NO_COVERAGE bool EndsInName(std::string_view sentence, char letter, std::int64_t n) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
  const std::size_t count = static_cast<std::size_t>(end - digits);
  const std::size_t zeros = count < 4 ? 4 - count : 0;
  constexpr std::string_view kAfter = ",,a*";
  const std::size_t tail = 2 + zeros + count + kAfter.size() + 2;
  if (error != std::errc() || sentence.size() < tail) return false;
  std::string_view rest = sentence.substr(sentence.size() - tail);
  if (rest[0] != ',' || rest[1] != letter) return false;
  rest.remove_prefix(2);
  if (rest.substr(0, zeros).find_first_not_of('0') != std::string_view::npos) return false;
  rest.remove_prefix(zeros);
  return rest.substr(0, count) == std::string_view(digits, count) &&
         rest.substr(count, kAfter.size()) == kAfter;
}

NO_COVERAGE std::string RouteNameDate(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c != ',' && c != '*' && code >= 32 && code != 127) kept += c;
  }
  return kept;
}

// Route sentence r (from 1) of `waypoints`: route (r - 1) / 21 + 1, place (r - 1) mod 21 + 1, the
// waypoints 2r - 2 and 2r - 1; the checksum is checked apart.
NO_COVERAGE std::string RouteSentenceBody(std::int64_t r, std::int64_t waypoints, char letter,
                              const std::string& date) {
  const std::int64_t sentences = (waypoints + 1) / 2;
  const std::int64_t route = (r - 1) / 21 + 1;
  const std::int64_t place = (r - 1) % 21 + 1;
  const std::int64_t inRoute =
      sentences - (route - 1) * 21 < 21 ? sentences - (route - 1) * 21 : 21;
  std::string body = "$PMGNRTE," + std::to_string(inRoute) + "," + std::to_string(place) + ",c," +
                     std::to_string(route) + ",Route " + std::to_string(route) + " " +
                     RouteNameDate(date) + "," + WaypointName(letter, 2 * r - 2) + ",a," +
                     (2 * r - 1 < waypoints ? WaypointName(letter, 2 * r - 1) : "") + ",a";
  return body;
}

// The bytes of a blank line: blanks and control characters.
const std::string_view kBlankBytes(
    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f ",
    33);

// Runs one conversion over the lines; false when it raised.
bool Run(LineConversion& conversion, bool routeFile, char letter, const std::string& date,
         const std::vector<std::string_view>& lines) {
  FixedClock clock(letter, date);
  conversion.Begin(clock);
  std::string out;
  std::int64_t written = 0;
  for (const std::string_view line : lines) {
    try {
      const bool blank = line.find_first_not_of(kBlankBytes) == std::string_view::npos;
      if (!conversion.ConvertToString(line, out)) {
        Require(blank, "a line of more than blanks is skipped", line);
        continue;
      }
      Require(!blank, "a blank line gives a sentence", line);
    } catch (const EConvertError& error) {
      const std::string& message = error.Message();
      constexpr std::string_view kTail = "' is not a valid integer value";
      Require(routeFile, "the waypoint file raises", line);
      Require(
          message.size() >= kTail.size() + 1 && message.front() == '\'' && message.ends_with(kTail),
          "an EConvertError with another message", message);
      return false;
    }
    CheckSentence(out);
    Require(out.substr(0, 9) == "$PMGNWPL,", "a waypoint sentence is no $PMGNWPL", out);
    Require(EndsInName(out, letter, written), "a waypoint sentence does not end in its name", out);
    ++written;
  }
  std::vector<std::string> trailer;
  conversion.WriteTrailer([&trailer](std::string_view line) { trailer.emplace_back(line); });
  Require(!trailer.empty() && trailer.back() == wayferry::kTerminator,
          "the trailer does not end with the terminator", trailer.empty() ? "" : trailer.back());
  const std::int64_t routeSentences = routeFile ? (written + 1) / 2 : 0;
  Require(static_cast<std::int64_t>(trailer.size()) == routeSentences + 1,
          "the trailer has another number of lines", date);
  for (std::int64_t r = 1; r <= routeSentences; ++r) {
    const std::string& sentence = trailer[static_cast<std::size_t>(r - 1)];
    CheckSentence(sentence);
    Require(sentence.substr(0, sentence.size() - 3) == RouteSentenceBody(r, written, letter, date),
            "a route sentence is not the one its place gives", sentence);
  }
  return true;
}

// Lines beyond these are not converted. A run's cost grows with its lines, and a one-character
// line converts: without a bound, half-kilobyte inputs of hundreds of lines held the fuzzer to
// about four thousand executions a second. 48 lines make two routes (the second starts at the
// 43rd line).
constexpr std::size_t kMaxLines = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char letter = static_cast<char>('A' + static_cast<std::uint8_t>(data[0] - 'A') % 26);
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t dateEnd = rest.find('\n');
  const std::string date(rest.substr(0, dateEnd));
  std::vector<std::string_view> lines;
  if (dateEnd != std::string_view::npos) {
    const std::string_view text = rest.substr(dateEnd + 1);
    std::size_t start = 0;
    while (start < text.size() && lines.size() < kMaxLines) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }
  const auto waypoints = wayferry::MakeWaypointFileConversion();
  Require(Run(*waypoints, false, letter, date, lines), "the waypoint file raises", date);
  const auto routes = wayferry::MakeRouteFileConversion();
  Run(*routes, true, letter, date, lines);
  return 0;
}
