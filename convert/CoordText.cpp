#include "CoordText.h"

#include "TextPrims.h"

namespace wayferry {

namespace {

// Appends the coordinate text field of the position before `marker` (or `fallbackMarker` when
// the line holds no `marker`): the four characters DDMM eight before it, then the three-decimal
// minute fraction four before it as seconds with six decimals.
void AppendField(std::string& out, std::string_view line, std::string_view marker,
                 std::string_view fallbackMarker) {
  std::ptrdiff_t p = FindText(marker, line);
  if (p == 0) p = FindText(fallbackMarker, line);
  out += CopyText(line, p - 8, 4);
  const double fraction = DecimalValue(CopyText(line, p - 4, 4));
  AppendFixedText(out, fraction * 60.0, 6);
}

}  // namespace

bool DeviceLineToText(std::string_view line, bool routeFile, std::string& out) {
  if (FindText("END", line) != 0) return false;
  if (routeFile && FindText("RTE", line) != 0) return false;
  out.clear();
  AppendField(out, line, ",N", ",S");
  out += ' ';
  AppendField(out, line, ",E", ",W");
  return true;
}

}  // namespace wayferry
