// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/CoordText.h"

#include "convert/Characters.h"
#include "convert/TextPrims.h"

namespace wayferry {

namespace {

// Four ASCII digits at p, passed.
bool PassDdmm(const char*& p, const char* end) {
  // The length test comes first, so the four reads stay inside the text; on failure p has not
  // moved.
  if (end - p < 4 || !IsDigit(p[0]) || !IsDigit(p[1]) || !IsDigit(p[2]) || !IsDigit(p[3])) {
    return false;
  }
  p += 4;
  return true;
}

// Seconds at p, [0-9]+(\.[0-9]*)?|\.[0-9]+, passed.
bool PassSeconds(const char*& p, const char* end) {
  const char* const start = p;
  while (p < end && IsDigit(*p)) ++p;
  const bool whole = p != start;
  if (p == end || *p != '.') return whole;
  const char* const fraction = ++p;
  while (p < end && IsDigit(*p)) ++p;
  // At least one digit is needed on either side of the point: "12." and ".5" pass, a lone "." does
  // not.
  return whole || p != fraction;
}

}  // namespace

bool IsBlankLine(std::string_view line) {
  return TrimRightText(line).empty();
}

LineShape ShapeOf(std::string_view line) {
  const char* p = line.data();
  const char* const end = p + line.size();
  // Each step moves p on for the next, so the order matters; p != end guards the read of the
  // single space between the two halves.
  if (PassDdmm(p, end) && PassSeconds(p, end) && p != end && *p++ == ' ' && PassDdmm(p, end) &&
      PassSeconds(p, end) && IsBlankLine({p, static_cast<std::size_t>(end - p)})) {
    return LineShape::kPosition;
  }
  return IsBlankLine(line) ? LineShape::kBlank : LineShape::kOther;
}

CoordinateLine::CoordinateLine(std::string_view line) {
  // Positions count from 1: in "471530.5 083012.25" b is 9, giving "4715", "30.5", "0830" and
  // "12.25".
  const std::ptrdiff_t b = FindText(" ", line);
  const auto length = static_cast<std::ptrdiff_t>(line.size());
  latitudeDdmm = CopyText(line, 1, 4);
  latitudeSeconds = CopyText(line, 5, b - 5);
  // The count exceeds what is left of the line, so this relies on CopyText stopping at its end.
  longitudeDdmm = CopyText(line, b + 1, 4);
  longitudeSeconds = TrimRightText(CopyText(line, b + 5, length - b + 6));
}

void AppendCoordinateField(std::string& out, std::string_view ddmm, double seconds) {
  out += ddmm;
  AppendFixedText(out, seconds, 6);
}

}  // namespace wayferry
