// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/CoordText.h"

#include "convert/TextPrims.h"

namespace wayferry {

CoordinateLine::CoordinateLine(std::string_view line) {
  const std::ptrdiff_t b = FindText(" ", line);
  const auto length = static_cast<std::ptrdiff_t>(line.size());
  latitudeDdmm = CopyText(line, 1, 4);
  latitudeSeconds = CopyText(line, 5, b - 5);
  longitudeDdmm = CopyText(line, b + 1, 4);
  longitudeSeconds = TrimRightText(CopyText(line, b + 5, length - b + 6));
}

void AppendCoordinateField(std::string& out, std::string_view ddmm, double seconds) {
  out += ddmm;
  AppendFixedText(out, seconds, 6);
}

}  // namespace wayferry
