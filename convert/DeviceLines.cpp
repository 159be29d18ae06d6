#include "DeviceLines.h"

#include <algorithm>

#include "CoordText.h"
#include "TextPrims.h"

namespace wayferry {

namespace {

// Position (from 1) of whichever of the two markers comes first in the line; 0 when neither does.
std::ptrdiff_t FirstMarker(std::string_view line, std::string_view one, std::string_view other) {
  const std::ptrdiff_t p = FindText(one, line);
  const std::ptrdiff_t q = FindText(other, line);
  if (p == 0) return q;
  if (q == 0) return p;
  return std::min(p, q);
}

// Appends the coordinate text field of the position before the marker at p: the four characters
// DDMM eight before it, then the three-decimal minute fraction four before it as seconds.
void AppendField(std::string& out, std::string_view line, std::ptrdiff_t p) {
  const double fraction = DecimalValue(CopyText(line, p - 4, 4));
  AppendCoordinateField(out, CopyText(line, p - 8, 4), fraction * 60.0);
}

class DeviceToTextConversion final : public LineConversion {
 public:
  explicit DeviceToTextConversion(bool routeFile) : routeFile_(routeFile) {}
  bool Convert(std::string_view line, std::string& out) override {
    return DeviceLineToText(line, routeFile_, out);
  }

 private:
  bool routeFile_;
};

}  // namespace

bool IsPositionSentence(std::string_view line) {
  return line.starts_with("$PMGNWPL,") || line.starts_with("$PMGNTRK,");
}

bool DeviceLineToText(std::string_view line, bool routeFile, std::string& out) {
  if (!IsPositionSentence(line)) {
    if (FindText("END", line) != 0) return false;
    if (routeFile && FindText("RTE", line) != 0) return false;
  }
  out.clear();
  AppendField(out, line, FirstMarker(line, ",N", ",S"));
  out += ' ';
  AppendField(out, line, FirstMarker(line, ",E", ",W"));
  return true;
}

std::unique_ptr<LineConversion> MakeDeviceToTextConversion(bool routeFile) {
  return std::make_unique<DeviceToTextConversion>(routeFile);
}

}  // namespace wayferry
