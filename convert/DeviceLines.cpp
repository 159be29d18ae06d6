#include "DeviceLines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CoordText.h"
#include "Figures.h"
#include "ReceiverRecords.h"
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

bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsDigit);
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

// Writes DDMM and the seconds of the three digits of .mmm; returns the end.
char* WriteField(char* out, const char* ddmm, const char* mmm) {
  std::memcpy(out, ddmm, 4);
  const SecondsText& seconds = kSecondsTexts[static_cast<std::size_t>(
      (mmm[0] - '0') * 100 + (mmm[1] - '0') * 10 + (mmm[2] - '0'))];
  std::memcpy(out + 4, seconds.text.data(), seconds.text.size());
  return out + 4 + seconds.length;
}

// The fields of a track sentence after its position, ",altitude,unit,time,status,name,date" and
// "*checksum", found by the places of its commas: the time, the name and the date. False for a
// tail of another shape, or longer than the 64 bytes looked at.
bool TrackTail(std::string_view tail, std::array<std::string_view, 3>& fields) {
  if (tail.size() > 64 || tail.empty() || tail[0] != ',') return false;
  std::uint64_t commas = 0, stars = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i star = _mm_set1_epi8('*');
  for (; i + 16 <= tail.size(); i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail.data() + i));
    commas |= static_cast<std::uint64_t>(
                  static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, comma))))
              << i;
    stars |= static_cast<std::uint64_t>(
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, star))))
             << i;
  }
#endif
  for (; i < tail.size(); ++i) {
    commas |= static_cast<std::uint64_t>(tail[i] == ',') << i;
    stars |= static_cast<std::uint64_t>(tail[i] == '*') << i;
  }
  std::array<std::size_t, 6> at{};
  for (std::size_t& place : at) {
    if (commas == 0) return false;
    place = static_cast<std::size_t>(__builtin_ctzll(commas));
    commas &= commas - 1;
  }
  if (commas != 0) return false;  // a comma in the name or the date: not this shape
  const std::size_t end =
      stars != 0 ? static_cast<std::size_t>(__builtin_ctzll(stars)) : tail.size();
  if (end < at[5]) return false;
  fields = {tail.substr(at[2] + 1, at[3] - at[2] - 1), tail.substr(at[4] + 1, at[5] - at[4] - 1),
            tail.substr(at[5] + 1, end - at[5] - 1)};
  return true;
}

// Copies a text of at most 16 bytes without a call.
void CopyShort(char* to, std::string_view from) {
  const std::size_t size = from.size();
  if (size >= 8) {
    std::memcpy(to, from.data(), 8);
    std::memcpy(to + size - 8, from.data() + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from.data(), 4);
    std::memcpy(to + size - 4, from.data() + size - 4, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}

// The degrees of a field of the fast shape, DD(D)MM.mmm at `at` with `kDegreeDigits` digits of
// degrees, as the thousandths of a minute it holds over 60000.
template <int kDegreeDigits>
double FastDegrees(const char* at) {
  int thousandths = 0;  // of a minute
  for (int i = 0; i < kDegreeDigits; ++i) thousandths = thousandths * 10 + (at[i] - '0');
  const char* minutes = at + kDegreeDigits;
  thousandths = thousandths * 60000 + (minutes[0] - '0') * 10000 + (minutes[1] - '0') * 1000 +
                (minutes[3] - '0') * 100 + (minutes[4] - '0') * 10 + (minutes[5] - '0');
  return thousandths * (1 / 60000.0);
}

// Whether the bytes at the given places of `p` are what `expected` says there.
template <std::size_t N>
bool BytesAre(const char* p, const std::array<std::pair<int, char>, N>& expected) {
  bool all = true;
  for (const auto& [at, byte] : expected) all &= p[at] == byte;
  return all;
}

class DeviceToTextConversion final : public LineConversion {
 public:
  explicit DeviceToTextConversion(bool routeFile) : routeFile_(routeFile) {}
  std::size_t Convert(std::string_view line, char* out) override {
    bool loses = false;
    if (const std::size_t length = detail::DeviceLineToTextFast(line, out, &loses)) {
      if (loses) ++pointsNotHeld_;
      if (points_ != nullptr) {
        if (routeFile_) {
          FeedGeneral(line);
        } else {
          FeedFast(line);
        }
      }
      return length;
    }
    const std::size_t length = DeviceLineToText(line, routeFile_, out, &loses);
    if (length != kSkipped && loses) ++pointsNotHeld_;
    if (points_ != nullptr) FeedGeneral(line);
    return length;
  }
  std::uint64_t PointsTextCannotHold() const override { return pointsNotHeld_; }

 private:
  // A position sentence of the fast path's shape, outside a route file: its position from the
  // digits at their fixed places, and for a track point its track name and time, found from the
  // end of the line.
  void FeedFast(std::string_view line) {
    const char* p = line.data();
    double latitude = FastDegrees<2>(p + 9);
    double longitude = FastDegrees<3>(p + 20);
    if (p[18] == 'S') latitude = -latitude;
    if (p[30] == 'W') longitude = -longitude;
    if (p[5] == 'W') {
      BeginWaypoints();
      Add(latitude, longitude);
      return;
    }
    inWaypoints_ = false;
    // ",altitude,unit,time,status,name,date*checksum" after the position: in the receiver's own
    // track logs ",aaaaa,M,hhmmss.ss,A,,ddmmyy" at fixed places, otherwise found by its commas.
    static constexpr std::array<std::pair<int, char>, 6> kOwnTail = {
        {{31, ','}, {37, ','}, {39, ','}, {49, ','}, {51, ','}, {52, ','}}};
    if (line.size() >= 59 && BytesAre(p, kOwnTail) && (line.size() == 59 || p[59] == '*') &&
        inTrack_ && trackName_.empty() && firstTimeGiven_) {
      // The common case, a point of the current track after its first time: its time is only
      // kept, in fixed sizes.
      Add(latitude, longitude);
      std::memcpy(lastTime_.data(), p + 40, 9);
      std::memcpy(lastDate_.data(), p + 53, 6);
      lastTimeSize_ = 9;
      lastDateSize_ = 6;
      return;
    }
    std::array<std::string_view, 3> fields;  // time, name, date
    if (!TrackTail(line.substr(31), fields)) {
      FeedGeneral(line);
      return;
    }
    const auto [time, name, date] = fields;
    if (!inTrack_ || name != std::string_view(trackName_)) BeginTrack(name);
    Add(latitude, longitude);
    if (!time.empty() && !date.empty()) AddTrackTime(time, date);
  }

  // The points go to the sink in batches, which it takes in one call each: a batch is handed on
  // when full, and before anything else is said of the paths (a new one, a time, the end).
  void Add(double latitude, double longitude) {
    batch_[batched_++] = {latitude, longitude};
    if (batched_ == batch_.size()) HandOn();
  }
  void HandOn() {
    if (batched_ == 0) return;
    points_->AddPoints({batch_.data(), batched_});
    batched_ = 0;
  }
  void BeginTrack(std::string_view name) {
    HandOn();
    trackName_.assign(name);
    inTrack_ = true;
    inWaypoints_ = inRoute_ = false;
    points_->BeginPath(PathKind::kTrack, name);
  }

  // A track point's time: the sink is told the first that names a real time when it comes, and
  // the last at the end (Finish), so that the many between cost a copy of their text and no call.
  void AddTrackTime(std::string_view time, std::string_view date) {
    if (!firstTimeGiven_) {
      if (!ReceiverTime(time, date)) return;
      HandOn();
      points_->AddReceiverTime(time, date);
      firstTimeGiven_ = true;
      return;
    }
    if (time.size() > lastTime_.size() || date.size() > lastDate_.size()) return;
    CopyShort(lastTime_.data(), time);
    CopyShort(lastDate_.data(), date);
    lastTimeSize_ = static_cast<std::uint8_t>(time.size());
    lastDateSize_ = static_cast<std::uint8_t>(date.size());
  }

 public:
  void WriteTrailer(const LineWriter&) override {
    if (points_ == nullptr) return;
    HandOn();
    if (lastTimeSize_ > 0) {
      points_->AddReceiverTime({lastTime_.data(), lastTimeSize_},
                               {lastDate_.data(), lastDateSize_});
    }
  }

 private:
  // Any other line, read field by field: waypoints, track points with their names and times,
  // and in a route file the routes, through the waypoints their sentences name (the waypoint
  // sentences come first), rather than the waypoints themselves.
  void FeedGeneral(std::string_view line) {
    const ReceiverRecord& record = reader_.Read(line);
    switch (record.kind) {
      case ReceiverSentence::kWaypoint: {
        const WaypointRecord& waypoint = record.waypoint;
        if (routeFile_) {
          routeWaypoints_.try_emplace(std::string(waypoint.name), waypoint.latitude.degrees,
                                      waypoint.longitude.degrees);
          return;
        }
        BeginWaypoints();
        Add(waypoint.latitude.degrees, waypoint.longitude.degrees);
        return;
      }
      case ReceiverSentence::kTrackPoint: {
        const TrackPointRecord& point = record.trackPoint;
        if (!inTrack_ || point.trackName != std::string_view(trackName_)) {
          BeginTrack(point.trackName);
        }
        Add(point.latitude.degrees, point.longitude.degrees);
        if (!point.timeField.empty() && !point.dateField.empty()) {
          AddTrackTime(point.timeField, point.dateField);
        }
        return;
      }
      case ReceiverSentence::kRoute: {
        const RouteRecord& route = record.route;
        if (!inRoute_ || route.number != routeNumber_) {
          HandOn();
          inWaypoints_ = inTrack_ = false;
          inRoute_ = true;
          routeNumber_ = route.number;
          points_->BeginPath(PathKind::kRoute, route.name.empty()
                                                   ? "Route " + std::to_string(route.number)
                                                   : std::string(route.name));
        }
        for (const RouteStop& stop : route.stops) {
          const auto waypoint = routeWaypoints_.find(std::string(stop.name));
          if (waypoint != routeWaypoints_.end()) {
            Add(waypoint->second.first, waypoint->second.second);
          }
        }
        return;
      }
      case ReceiverSentence::kPassed:
      case ReceiverSentence::kMalformed:
        return;
    }
  }

  void BeginWaypoints() {
    if (inWaypoints_) return;
    HandOn();
    points_->BeginPath(PathKind::kWaypoints, {});
    inWaypoints_ = true;
    inRoute_ = inTrack_ = false;
  }

  bool routeFile_;
  std::uint64_t pointsNotHeld_ = 0;
  bool inWaypoints_ = false;
  bool inTrack_ = false;
  std::string trackName_;
  bool firstTimeGiven_ = false;
  std::array<char, 16> lastTime_{};
  std::array<char, 8> lastDate_{};
  std::uint8_t lastTimeSize_ = 0, lastDateSize_ = 0;
  std::array<GeoPoint, 64> batch_;
  std::size_t batched_ = 0;
  bool inRoute_ = false;
  std::int64_t routeNumber_ = 0;
  ReceiverLineReader reader_;
  // A route file's waypoints by name, the first of each name: latitude and longitude.
  std::unordered_map<std::string, std::pair<double, double>> routeWaypoints_;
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

// The lines it takes: "$PMGNWPL," or "$PMGNTRK,", then DDMM.mmm, ",N" or ",S", ",", DDDMM.mmm and
// ",E" or ",W", at these fixed places, and anything after. Such a line is a position sentence,
// never skipped, and its first hemisphere markers are its own (no "," before them is followed by
// N, S, E or W), so the general path cuts exactly DDMM, .mmm, the last four digits of DDDMM and
// .mmm; what it makes of .mmm is the table's text.
std::size_t DeviceLineToTextFast(std::string_view line, char* out, bool* losesPosition) {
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
  if (losesPosition != nullptr) {
    const auto nonZero = [p](std::size_t from, std::size_t to) {
      for (std::size_t at = from; at < to; ++at) {
        if (p[at] != '0' && p[at] != '.') return true;
      }
      return false;
    };
    *losesPosition =
        (p[18] == 'S' && nonZero(9, 17)) || (p[30] == 'W' && nonZero(20, 29)) || p[20] != '0';
  }
  return static_cast<std::size_t>(end - out);
}

}  // namespace detail

bool IsLineWithoutPoint(std::string_view line) {
  return line.starts_with("$PMGNFMT,") || line.starts_with("$PMGNRTE,");
}

bool IsPositionSentence(std::string_view line) {
  return line.size() >= 9 && std::memcmp(line.data(), "$PMGN", 5) == 0 && line[8] == ',' &&
         ((line[5] == 'W' && line[6] == 'P' && line[7] == 'L') ||
          (line[5] == 'T' && line[6] == 'R' && line[7] == 'K'));
}

std::size_t DeviceLineToText(std::string_view line, bool routeFile, char* out,
                             bool* losesPosition) {
  if (const std::size_t length = detail::DeviceLineToTextFast(line, out, losesPosition)) {
    return length;
  }
  static thread_local std::string text;
  if (!detail::DeviceLineToTextGeneral(line, routeFile, text, losesPosition)) {
    return LineConversion::kSkipped;
  }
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
