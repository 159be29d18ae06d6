// Fuzz target: DeviceLineToText, the line conversion of the three receiver-to-text kinds
// (waypoint and track files with routeFile false, route files with routeFile true).
//
// The input is split into lines at LF; each line is converted both ways. Checked:
// - a position sentence (a line that begins "$PMGNWPL," or "$PMGNTRK,") is never skipped; any
//   other line is skipped exactly when it holds "END", or, in a route file, "RTE";
// - a line converted both ways gives the same text both ways;
// - a converted line ends in seconds with six decimals (digits, ".", six digits);
// - a well-formed position in any quadrant ("$PMGNxxx,DDMM.mmm,N|S,DDDMM.mmm,E|W" and anything
//   after, whatever names and comments follow) gives exactly "DDMM" and the seconds of .mmm
//   minutes for each field, the longitude without its hundreds digit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "DeviceLines.h"

namespace {

void Require(bool holds, const char* what, std::string_view line) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\nline: %.*s\n", what, static_cast<int>(line.size()),
               line.data());
  std::abort();
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// True when text[at..] holds `count` digits.
bool DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

// "$PMGN", three capitals, ",", DDMM.mmm, ",N," or ",S,", DDDMM.mmm, ",E" or ",W": the first
// hemisphere markers of such a line are its own.
bool IsWellFormedPosition(std::string_view line) {
  if (line.size() < 31 || line.substr(0, 5) != "$PMGN") return false;
  for (std::size_t i = 5; i < 8; ++i) {
    if (line[i] < 'A' || line[i] > 'Z') return false;
  }
  return line[8] == ',' && DigitsAt(line, 9, 4) && line[13] == '.' && DigitsAt(line, 14, 3) &&
         (line.substr(17, 3) == ",N," || line.substr(17, 3) == ",S,") && DigitsAt(line, 20, 5) &&
         line[25] == '.' && DigitsAt(line, 26, 3) &&
         (line.substr(29, 2) == ",E" || line.substr(29, 2) == ",W");
}

// The seconds of the minutes fraction .mmm, six decimals: mmm x 0.06 exactly.
std::string SecondsOfThousandths(std::string_view mmm) {
  const int thousandths = (mmm[0] - '0') * 100 + (mmm[1] - '0') * 10 + (mmm[2] - '0');
  const int hundredthsOfSeconds = thousandths * 6;
  char text[32];
  std::snprintf(text, sizeof text, "%d.%02d0000", hundredthsOfSeconds / 100,
                hundredthsOfSeconds % 100);
  return text;
}

bool EndsInSeconds(std::string_view text) {
  if (text.size() < 8) return false;
  const std::size_t point = text.size() - 7;
  return text[point] == '.' && DigitsAt(text, point + 1, 6) && IsDigit(text[point - 1]);
}

void CheckLine(std::string_view line) {
  const bool position = line.starts_with("$PMGNWPL,") || line.starts_with("$PMGNTRK,");
  const bool holdsEnd = !position && line.find("END") != std::string_view::npos;
  const bool holdsRte = !position && line.find("RTE") != std::string_view::npos;
  std::string waypointText = "unchanged";
  std::string routeText = "unchanged";
  const bool waypointConverted = wayferry::DeviceLineToText(line, false, waypointText);
  const bool routeConverted = wayferry::DeviceLineToText(line, true, routeText);
  Require(waypointConverted == !holdsEnd,
          "waypoint and track lines skip exactly at END outside position sentences", line);
  Require(routeConverted == !(holdsEnd || holdsRte),
          "route lines skip exactly at END and RTE outside position sentences", line);
  if (!waypointConverted) return;
  Require(EndsInSeconds(waypointText), "the text does not end in six-decimal seconds", line);
  if (routeConverted) Require(routeText == waypointText, "route and waypoint texts differ", line);
  if (IsWellFormedPosition(line)) {
    const std::string expected =
        std::string(line.substr(9, 4)) + SecondsOfThousandths(line.substr(14, 3)) + " " +
        std::string(line.substr(21, 4)) + SecondsOfThousandths(line.substr(26, 3));
    Require(waypointText == expected, "a well-formed position gives other text", line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    CheckLine(input.substr(start, end - start));
    start = end + 1;
  }
  if (input.empty()) CheckLine(input);
  return 0;
}
