// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/DeviceLines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "convert/Characters.h"
#include "convert/CoordText.h"
#include "convert/ReceiverPoints.h"
#include "convert/TextPrims.h"
#include "convert/TrackLineLayout.h"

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

// The field that ends before the marker at p (from 1): from the comma before it, if any, up to
// the marker.
std::string_view FieldBefore(std::string_view line, std::ptrdiff_t p) {
  if (p <= 1) return {};
  const std::string_view before = line.substr(0, static_cast<std::size_t>(p - 1));
  const std::size_t comma = before.rfind(',');
  return comma == std::string_view::npos ? before : before.substr(comma + 1);
}

// The position of the field's own dot when the field is four or more digits, a ".", and one or
// more digits (DDMM.m, DDMM.mmmmm, DDDMM.mmmm ...); npos for any other field.
std::size_t OwnDot(std::string_view field) {
  const std::size_t dot = field.find('.');
  if (dot == std::string_view::npos || dot < 4 || dot + 1 == field.size() ||
      !AllDigits(field.substr(0, dot)) || !AllDigits(field.substr(dot + 1))) {
    return std::string_view::npos;
  }
  return dot;
}

// Appends the coordinate text field of the position before the marker at p.
//
// A field of digits with a dot is cut at its own dot: DDMM is the four characters before it, the
// seconds are the minutes' decimals x 60, and seconds that round to 60.000000 carry a whole minute
// (3402.999999999 gives 34030.000000). For three decimals this is the fixed-place cut below, so
// the receiver's own track logs keep their text byte for byte; four or five decimals, which other
// software and the receiver's waypoint files write, keep their position.
//
// Any other field is cut at fixed places, as for DDMM.mmm: the four characters DDMM eight before
// the marker, then the four characters ".mmm" before it, taken as minutes.
void AppendField(std::string& out, std::string_view line, std::ptrdiff_t p) {
  const std::string_view field = FieldBefore(line, p);
  const std::size_t dot = OwnDot(field);
  if (dot == std::string_view::npos) {
    const double fraction = DecimalValue(CopyText(line, p - 4, 4));
    AppendCoordinateField(out, CopyText(line, p - 8, 4), fraction * 60.0);
    return;
  }
  const std::string_view ddmm = field.substr(dot - 4, 4);
  const std::size_t start = out.size();
  AppendCoordinateField(out, ddmm, DecimalValue(field.substr(dot)) * 60.0);
  if (std::string_view(out).substr(start + 4) != "60.000000") return;
  // A whole minute: into the minutes and, at 60 of them, the degrees (their last two digits).
  int degrees = (ddmm[0] - '0') * 10 + (ddmm[1] - '0');
  int minutes = (ddmm[2] - '0') * 10 + (ddmm[3] - '0') + 1;
  if (minutes >= 60) {
    minutes -= 60;
    degrees = (degrees + 1) % 100;
  }
  out.resize(start);
  out += static_cast<char>('0' + degrees / 10);
  out += static_cast<char>('0' + degrees % 10);
  out += static_cast<char>('0' + minutes / 10);
  out += static_cast<char>('0' + minutes % 10);
  out += "0.000000";
}

// True when the field holds a position that the coordinate text cannot keep: the hemisphere
// (south or west, and the position not zero) or the hundreds digit of a longitude.
bool FieldLosesPosition(std::string_view line, std::ptrdiff_t p, char awayHemisphere,
                        bool longitude) {
  if (p == 0) return false;
  const std::string_view field = FieldBefore(line, p);
  const std::size_t dot = OwnDot(field);
  if (longitude && dot != std::string_view::npos && field.find_first_not_of('0') + 4 < dot) {
    return true;  // 100 degrees or more
  }
  return line[static_cast<std::size_t>(p)] == awayHemisphere &&
         field.find_first_of("123456789") != std::string_view::npos;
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

// Writes DDMM, as it stands, and the seconds of the thousandths of a minute (0 to 999); returns
// the end.
char* WriteField(char* out, const char* ddmm, std::int32_t thousandths) {
  constexpr std::size_t kDdmm = 4;
  std::memcpy(out, ddmm, kDdmm);
  const SecondsText& seconds = kSecondsTexts[static_cast<std::size_t>(thousandths)];
  std::memcpy(out + kDdmm, seconds.text.data(), seconds.text.size());
  return out + kDdmm + seconds.length;
}

// The text of a line of the fixed shape (TrackLineLayout.h) from its position as read; its
// length. Such a line is a position sentence, never skipped, and its first hemisphere markers are
// its own (no "," before them is followed by N, S, E or W), so the general path cuts exactly DDMM,
// .mmm, the last four digits of DDDMM and .mmm; what it makes of .mmm is the table's text.
// (Inline, so that the conversion's Convert takes it without a call.)
inline std::size_t WriteFixedText(std::string_view line, const FixedPosition& position, char* out,
                                  bool* losesPosition) {
  using namespace track_line;
  const char* p = line.data();
  char* end = WriteField(out, p + kLatitude, position.latitude.thousandths);
  *end++ = ' ';
  // The longitude's DDMM: its degrees' last two digits and its minutes.
  end = WriteField(end, p + kLongitude + 1, position.longitude.thousandths);
  if (losesPosition != nullptr) {
    *losesPosition = (position.latitude.away && !position.latitude.IsZero()) ||
                     (position.longitude.away && !position.longitude.IsZero()) ||
                     p[kLongitude] != '0';
  }
  return static_cast<std::size_t>(end - out);
}

// The general path's text in `out` (room for kMaxConvertedLine bytes); its length, or
// LineConversion::kSkipped.
std::size_t GeneralLineToText(std::string_view line, bool routeFile, char* out,
                              bool* losesPosition) {
  static thread_local std::string text;
  if (!detail::DeviceLineToTextGeneral(line, routeFile, text, losesPosition)) {
    return LineConversion::kSkipped;
  }
  if (text.size() > kMaxConvertedLine) throw std::length_error("converted line too long");
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

class DeviceToTextConversion final : public LineConversion {
 public:
  explicit DeviceToTextConversion(bool routeFile) : routeFile_(routeFile) {}
  void Begin(RunClock&) override {
    if (points_ != nullptr) pointReader_.emplace(*points_, routeFile_);
  }
  // A line of the fixed shape is decoded once, for its text and its point; any other goes the
  // general way.
  std::size_t Convert(std::string_view line, char* out) override {
    bool loses = false;
    FixedPosition position;
    if (ReadFixedPosition(line, position)) {
      const std::size_t length = WriteFixedText(line, position, out, &loses);
      if (loses) ++pointsNotHeld_;
      if (pointReader_) pointReader_->Read(line, &position);
      return length;
    }
    const std::size_t length = GeneralLineToText(line, routeFile_, out, &loses);
    if (length != kSkipped && loses) ++pointsNotHeld_;
    if (pointReader_) pointReader_->Read(line, nullptr);
    return length;
  }
  void WriteTrailer(const LineWriter&) override {
    if (pointReader_) pointReader_->Finish();
  }
  std::uint64_t PointsTextCannotHold() const override { return pointsNotHeld_; }

 private:
  bool routeFile_;
  std::uint64_t pointsNotHeld_ = 0;
  std::optional<ReceiverPointReader> pointReader_;
};

}  // namespace

namespace detail {

bool DeviceLineToTextGeneral(std::string_view line, bool routeFile, std::string& out,
                             bool* losesPosition) {
  if (!IsPositionSentence(line)) {
    if (IsLineWithoutPoint(line)) return false;
    if (FindText("END", line) != 0) return false;
    if (routeFile && FindText("RTE", line) != 0) return false;
  }
  out.clear();
  const std::ptrdiff_t latitude = FirstMarker(line, ",N", ",S");
  const std::ptrdiff_t longitude = FirstMarker(line, ",E", ",W");
  AppendField(out, line, latitude);
  out += ' ';
  AppendField(out, line, longitude);
  if (losesPosition != nullptr) {
    *losesPosition = FieldLosesPosition(line, latitude, 'S', false) ||
                     FieldLosesPosition(line, longitude, 'W', true);
  }
  return true;
}

std::size_t DeviceLineToTextFast(std::string_view line, char* out, bool* losesPosition) {
  FixedPosition position;
  if (!ReadFixedPosition(line, position)) return 0;
  return WriteFixedText(line, position, out, losesPosition);
}

}  // namespace detail

bool IsLineWithoutPoint(std::string_view line) {
  return line.starts_with("$PMGNFMT,") || line.starts_with("$PMGNRTE,");
}

std::size_t DeviceLineToText(std::string_view line, bool routeFile, char* out,
                             bool* losesPosition) {
  if (const std::size_t length = detail::DeviceLineToTextFast(line, out, losesPosition)) {
    return length;
  }
  return GeneralLineToText(line, routeFile, out, losesPosition);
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
