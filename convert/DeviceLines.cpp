#include "DeviceLines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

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

bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// The seconds text of each three-decimal minute fraction .000 to .999, as the general path
// writes it: thousandths x 0.06 s, six decimals ("0.000000", "1.020000", "59.940000"). A
// multiple of 0.06 has two decimals, far from any rounding edge, so the text is exact.
struct SecondsText {
  std::array<char, 16> text;  // the text, then filling, so that 16 bytes may be copied at once
  std::size_t length;
};

constexpr std::array<SecondsText, 1000> MakeSecondsTexts() {
  std::array<SecondsText, 1000> texts{};
  for (int thousandths = 0; thousandths < 1000; ++thousandths) {
    const int hundredthsOfSeconds = thousandths * 6;
    const int seconds = hundredthsOfSeconds / 100;
    const int hundredths = hundredthsOfSeconds % 100;
    SecondsText& entry = texts[static_cast<std::size_t>(thousandths)];
    std::size_t n = 0;
    if (seconds >= 10) entry.text[n++] = static_cast<char>('0' + seconds / 10);
    entry.text[n++] = static_cast<char>('0' + seconds % 10);
    entry.text[n++] = '.';
    entry.text[n++] = static_cast<char>('0' + hundredths / 10);
    entry.text[n++] = static_cast<char>('0' + hundredths % 10);
    for (int i = 0; i < 4; ++i) entry.text[n++] = '0';
    entry.length = n;
  }
  return texts;
}

constexpr std::array<SecondsText, 1000> kSecondsTexts = MakeSecondsTexts();

// Writes DDMM and the seconds of the three digits of .mmm; returns the end.
char* WriteField(char* out, const char* ddmm, const char* mmm) {
  std::memcpy(out, ddmm, 4);
  const SecondsText& seconds = kSecondsTexts[static_cast<std::size_t>(
      (mmm[0] - '0') * 100 + (mmm[1] - '0') * 10 + (mmm[2] - '0'))];
  std::memcpy(out + 4, seconds.text.data(), seconds.text.size());
  return out + 4 + seconds.length;
}

class DeviceToTextConversion final : public LineConversion {
 public:
  explicit DeviceToTextConversion(bool routeFile) : routeFile_(routeFile) {}
  std::size_t Convert(std::string_view line, char* out) override {
    return DeviceLineToText(line, routeFile_, out);
  }

 private:
  bool routeFile_;
};

}  // namespace

namespace detail {

bool DeviceLineToTextGeneral(std::string_view line, bool routeFile, std::string& out) {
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

// The lines it takes: "$PMGNWPL," or "$PMGNTRK,", then DDMM.mmm, ",N" or ",S", ",", DDDMM.mmm and
// ",E" or ",W", at these fixed places, and anything after. Such a line is a position sentence,
// never skipped, and its first hemisphere markers are its own (no "," before them is followed by
// N, S, E or W), so the general path cuts exactly DDMM, .mmm, the last four digits of DDDMM and
// .mmm; what it makes of .mmm is the table's text.
std::size_t DeviceLineToTextFast(std::string_view line, char* out) {
  if (line.size() < 31 || !IsPositionSentence(line)) return 0;
  const char* p = line.data();
  static constexpr std::array<std::size_t, 15> kDigits = {9,  10, 11, 12, 14, 15, 16, 20,
                                                          21, 22, 23, 24, 26, 27, 28};
  for (const std::size_t at : kDigits) {
    if (!IsDigit(p[at])) return 0;
  }
  if (p[13] != '.' || p[17] != ',' || (p[18] != 'N' && p[18] != 'S') || p[19] != ',' ||
      p[25] != '.' || p[29] != ',' || (p[30] != 'E' && p[30] != 'W')) {
    return 0;
  }
  char* end = WriteField(out, p + 9, p + 14);
  *end++ = ' ';
  end = WriteField(end, p + 21, p + 26);
  return static_cast<std::size_t>(end - out);
}

}  // namespace detail

bool IsPositionSentence(std::string_view line) {
  return line.size() >= 9 && std::memcmp(line.data(), "$PMGN", 5) == 0 && line[8] == ',' &&
         ((line[5] == 'W' && line[6] == 'P' && line[7] == 'L') ||
          (line[5] == 'T' && line[6] == 'R' && line[7] == 'K'));
}

std::size_t DeviceLineToText(std::string_view line, bool routeFile, char* out) {
  if (const std::size_t length = detail::DeviceLineToTextFast(line, out)) return length;
  static thread_local std::string text;
  if (!detail::DeviceLineToTextGeneral(line, routeFile, text)) return LineConversion::kSkipped;
  if (text.size() > kMaxConvertedLine) throw std::length_error("converted line too long");
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

bool DeviceLineToText(std::string_view line, bool routeFile, std::string& out) {
  std::array<char, kMaxConvertedLine> text;
  const std::size_t length = DeviceLineToText(line, routeFile, text.data());
  if (length == LineConversion::kSkipped) return false;
  out.assign(text.data(), length);
  return true;
}

std::unique_ptr<LineConversion> MakeDeviceToTextConversion(bool routeFile) {
  return std::make_unique<DeviceToTextConversion>(routeFile);
}

}  // namespace wayferry
