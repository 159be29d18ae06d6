// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Fuzz target: DeviceLineToText, the line conversion of the three receiver-to-text kinds
// (waypoint and track files with routeFile false, route files with routeFile true).
//
// The input is split into lines at LF; each line is converted both ways. Checked:
// - a position sentence (a line that begins "$PMGNWPL," or "$PMGNTRK,") is never skipped; a format
//   header or a route sentence (a line that begins "$PMGNFMT," or "$PMGNRTE,") always is; any
//   other line is skipped exactly when it holds "END", or, in a route file, "RTE";
// - a line converted both ways gives the same text both ways;
// - a converted line ends in seconds with six decimals (digits, ".", six digits);
// - a well-formed position in any quadrant ("$PMGNxxx,DDMM.mmm,N|S,DDDMM.mmm,E|W" and anything
//   after, whatever names and comments follow) gives exactly "DDMM" and the seconds of .mmm
//   minutes for each field, the longitude without its hundreds digit;
// - a position whose fields are four or more digits, a dot and any number of decimals
//   ("$PMGNxxx,DDMM.m...,N|S,DDDMM.m...,E|W") gives for each field the four digits before the dot
//   and the decimals x 60 as seconds (to the last of six decimals), or, where those round to
//   60.000000, the next minute and 0.000000;
// - a converted line is said to lose its position exactly when such a position lies south or west
//   of zero or at 100 degrees of longitude and beyond.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convert/DeviceLines.h"
#include "convert/LineConversion.h"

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

// The field of digits, a dot and decimals at `at`, ending at the first ","; its end, or npos.
std::size_t DigitFieldEnd(std::string_view line, std::size_t at, std::size_t& dot) {
  std::size_t i = at;
  while (i < line.size() && IsDigit(line[i])) ++i;
  if (i - at < 4 || i >= line.size() || line[i] != '.') return std::string_view::npos;
  dot = i++;
  const std::size_t decimals = i;
  while (i < line.size() && IsDigit(line[i])) ++i;
  if (i == decimals || i >= line.size() || line[i] != ',') return std::string_view::npos;
  return i;
}

// The model of one such field: DDMM and seconds, the carry applied.
std::string ModelField(std::string_view line, std::size_t dot, std::size_t end, double& seconds) {
  std::string ddmm(line.substr(dot - 4, 4));
  seconds = std::strtod(std::string(line.substr(dot, end - dot)).c_str(), nullptr) * 60.0;
  if (seconds >= 59.9999995) {
    int degrees = (ddmm[0] - '0') * 10 + (ddmm[1] - '0');
    int minutes = (ddmm[2] - '0') * 10 + (ddmm[3] - '0') + 1;
    if (minutes >= 60) {
      minutes -= 60;
      degrees = (degrees + 1) % 100;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d", degrees, minutes);
    ddmm = text;
    seconds = 0;
  }
  return ddmm;
}

// Checks one field of our text against the model: the same DDMM, and seconds within half a unit
// of the sixth decimal (the model rounds in binary, the conversion in decimal).
void CheckField(std::string_view text, const std::string& ddmm, double seconds,
                std::string_view line) {
  Require(text.substr(0, 4) == ddmm, "a field cut at its own dot has another DDMM", line);
  const double ours = std::strtod(std::string(text.substr(4)).c_str(), nullptr);
  Require(ours - seconds < 6e-7 && seconds - ours < 6e-7,
          "a field cut at its own dot has other seconds", line);
}

void CheckOwnDots(std::string_view line, std::string_view text, bool loses) {
  if (line.size() < 9 || line.substr(0, 5) != "$PMGN" || line[8] != ',') return;
  for (std::size_t i = 5; i < 8; ++i) {
    if (line[i] < 'A' || line[i] > 'Z') return;  // a "," there could be followed by N or E
  }
  std::size_t latitudeDot = 0, longitudeDot = 0;
  const std::size_t latitudeEnd = DigitFieldEnd(line, 9, latitudeDot);
  if (latitudeEnd == std::string_view::npos || latitudeEnd + 3 > line.size() ||
      (line[latitudeEnd + 1] != 'N' && line[latitudeEnd + 1] != 'S') ||
      line[latitudeEnd + 2] != ',') {
    return;
  }
  const std::size_t longitudeEnd = DigitFieldEnd(line, latitudeEnd + 3, longitudeDot);
  if (longitudeEnd == std::string_view::npos || longitudeEnd + 2 > line.size() ||
      (line[longitudeEnd + 1] != 'E' && line[longitudeEnd + 1] != 'W')) {
    return;
  }
  double latitudeSeconds = 0, longitudeSeconds = 0;
  const std::string latitudeDdmm = ModelField(line, latitudeDot, latitudeEnd, latitudeSeconds);
  const std::string longitudeDdmm = ModelField(line, longitudeDot, longitudeEnd, longitudeSeconds);
  const std::size_t blank = text.find(' ');
  Require(blank != std::string_view::npos, "a position gives no blank", line);
  CheckField(text.substr(0, blank), latitudeDdmm, latitudeSeconds, line);
  CheckField(text.substr(blank + 1), longitudeDdmm, longitudeSeconds, line);

  const auto nonZero = [&](std::size_t from, std::size_t to) {
    return line.substr(from, to - from).find_first_of("123456789") != std::string_view::npos;
  };
  const std::size_t longitudeStart = latitudeEnd + 3;
  const std::string_view longitudeWhole =
      line.substr(longitudeStart, longitudeDot - longitudeStart);
  const std::size_t firstDigit = longitudeWhole.find_first_not_of('0');
  const bool hundreds =
      firstDigit != std::string_view::npos && firstDigit + 4 < longitudeWhole.size();
  const bool expected = (line[latitudeEnd + 1] == 'S' && nonZero(9, latitudeEnd)) ||
                        (line[longitudeEnd + 1] == 'W' && nonZero(longitudeStart, longitudeEnd)) ||
                        hundreds;
  Require(loses == expected, "a position is said to lose what it does not, or the reverse", line);
}

void CheckLine(std::string_view line) {
  const bool position = line.starts_with("$PMGNWPL,") || line.starts_with("$PMGNTRK,");
  const bool noPoint = line.starts_with("$PMGNFMT,") || line.starts_with("$PMGNRTE,");
  const bool holdsEnd = noPoint || (!position && line.find("END") != std::string_view::npos);
  const bool holdsRte = !position && line.find("RTE") != std::string_view::npos;
  char converted[wayferry::kMaxConvertedLine];
  bool loses = false;
  const std::size_t length = wayferry::DeviceLineToText(line, false, converted, &loses);
  const bool waypointConverted = length != wayferry::LineConversion::kSkipped;
  const std::string waypointText = waypointConverted ? std::string(converted, length) : "";
  std::string routeText = "unchanged";
  const bool routeConverted = wayferry::DeviceLineToText(line, true, routeText);
  Require(waypointConverted == !holdsEnd,
          "waypoint and track lines skip exactly at END outside position sentences", line);
  Require(routeConverted == !(holdsEnd || holdsRte),
          "route lines skip exactly at END and RTE outside position sentences", line);
  if (!waypointConverted) return;
  Require(EndsInSeconds(waypointText), "the text does not end in six-decimal seconds", line);
  if (routeConverted) Require(routeText == waypointText, "route and waypoint texts differ", line);
  CheckOwnDots(line, waypointText, loses);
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
