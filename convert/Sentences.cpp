// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/Sentences.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "convert/Characters.h"
#include "convert/CoordText.h"
#include "convert/TextPrims.h"

namespace wayferry {

void AppendChecksum(std::string& sentence) {
  unsigned char sum = 0;
  for (std::size_t i = 1; i < sentence.size(); ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  sentence += '*';
  sentence += kHexDigits[sum >> 4];
  sentence += kHexDigits[sum & 0xF];
}

std::string RouteDateText(std::string_view dateText) {
  std::string text(dateText);
  std::erase_if(text, [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return c == ',' || c == '*' || code < 32 || code == 127;
  });
  return text;
}

namespace {

// Minutes as a fraction of the seconds text: seconds / 60.
double MinutesOf(std::string_view seconds) {
  return DecimalValue(seconds) / 60.0;
}

// The minutes fraction ".mmm" of the general path: the three-decimal text of m without its first
// character. The view is into `scratch`, which is reused from line to line.
std::string_view MinutesFraction(double minutes, std::string& scratch) {
  scratch.clear();
  AppendFixedText(scratch, minutes, 3);
  return CopyText(scratch, 2, 4);
}

// The exclusive-or of the bytes of a text.
constexpr unsigned char XorOf(std::string_view text) {
  unsigned char sum = 0;
  for (const char c : text) sum ^= static_cast<unsigned char>(c);
  return sum;
}

// A sentence written in place: "$" and the bytes after it, with their exclusive-or kept as they
// go in, so that the checksum needs no second look at the sentence.
class SentenceBuilder {
 public:
  explicit SentenceBuilder(char* out) : start_(out), end_(out) { *end_++ = '$'; }
  // A fixed piece, whose exclusive-or is known beforehand.
  template <std::size_t N>
  void PutFixed(const char (&text)[N]) {
    constexpr std::size_t length = N - 1;
    std::memcpy(end_, text, length);
    sum_ ^= XorOf({text, length});
    end_ += length;
  }
  void Put(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
      end_[i] = text[i];
      sum_ ^= static_cast<unsigned char>(text[i]);
    }
    end_ += length;
  }
  void Put(char c) {
    *end_++ = c;
    sum_ ^= static_cast<unsigned char>(c);
  }
  // Ends the sentence with "*" and the checksum; its length.
  std::size_t Finish() {
    *end_++ = '*';
    *end_++ = kHexDigits[sum_ >> 4];
    *end_++ = kHexDigits[sum_ & 0xF];
    return static_cast<std::size_t>(end_ - start_);
  }

 private:
  char* start_;
  char* end_;
  unsigned char sum_ = 0;
};

// Puts the waypoint name of number n (Sentences.h): letter, zeros to four digits, the number.
void PutWaypointName(SentenceBuilder& sentence, char letter, std::int64_t n) {
  if (n >= 0 && n < 10000) {
    const auto v = static_cast<int>(n);
    const char text[5] = {letter, static_cast<char>('0' + v / 1000),
                          static_cast<char>('0' + v / 100 % 10),
                          static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
    sentence.Put(text, 5);
    return;
  }
  sentence.Put(letter);
  std::array<char, 24> digits;
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), n);
  sentence.Put(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
}

void PutNumber(SentenceBuilder& sentence, std::int64_t n) {
  std::array<char, 24> digits;
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), n);
  sentence.Put(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
}

// A coordinate text line of the shape that the map program and our own receiver-to-text
// conversion write: four digits, seconds S.ffffff or SS.ffffff, one blank, four digits, seconds,
// and nothing more. Its seconds are whole microseconds.
struct CommonLine {
  const char* latitudeDdmm;
  std::uint32_t latitudeMicroseconds;
  const char* longitudeDdmm;
  std::uint32_t longitudeMicroseconds;
};

// Reads "S.ffffff" or "SS.ffffff" at p; returns the end, or nullptr for another shape.
const char* ReadSeconds(const char* p, const char* end, std::uint32_t& microseconds) {
  if (end - p < 8 || !IsDigit(p[0])) return nullptr;
  std::uint32_t whole = static_cast<std::uint32_t>(p[0] - '0');
  ++p;
  if (IsDigit(*p)) whole = whole * 10 + static_cast<std::uint32_t>(*p++ - '0');
  if (end - p < 7 || *p++ != '.') return nullptr;
  std::uint32_t fraction = 0;
  for (int i = 0; i < 6; ++i, ++p) {
    if (!IsDigit(*p)) return nullptr;
    fraction = fraction * 10 + static_cast<std::uint32_t>(*p - '0');
  }
  microseconds = whole * 1000000 + fraction;
  return p;
}

bool ReadCommonLine(std::string_view line, CommonLine& common) {
  const char* p = line.data();
  const char* const end = p + line.size();
  if (line.size() < 25 || line.size() > 27) return false;
  for (int i = 0; i < 4; ++i) {
    if (!IsDigit(p[i])) return false;
  }
  common.latitudeDdmm = p;
  p = ReadSeconds(p + 4, end, common.latitudeMicroseconds);
  if (p == nullptr || end - p < 13 || *p++ != ' ') return false;
  for (int i = 0; i < 4; ++i) {
    if (!IsDigit(p[i])) return false;
  }
  common.longitudeDdmm = p;
  p = ReadSeconds(p + 4, end, common.longitudeMicroseconds);
  return p == end;
}

// The general path reads the seconds as a double (microseconds / 10^6, correctly rounded), takes
// a sixtieth and writes it with three decimals, rounded half away from zero: the thousandths of
// a minute, microseconds / 60000 rounded. Between two halves the double's tiny errors cannot
// cross a rounding edge (the nearest non-half lies 1/60000 of a thousandth from it), so the
// integer division gives the same digits; an exact half is left to the general path.
bool IsHalfThousandth(std::uint32_t microseconds) {
  return microseconds % 60000 == 30000;
}
std::uint32_t Thousandths(std::uint32_t microseconds) {
  return (microseconds + 30000) / 60000;
}

// The value as the general path has it: DecimalValue's double over 60.
double MinutesOfMicroseconds(std::uint32_t microseconds) {
  return static_cast<double>(microseconds) / 1e6 / 60.0;
}

std::int32_t DdmmValue(const char* ddmm) {
  return (ddmm[0] - '0') * 1000 + (ddmm[1] - '0') * 100 + (ddmm[2] - '0') * 10 + (ddmm[3] - '0');
}

// A whole minute carried into the degrees and minutes DDMM (four digits, minutes below 60):
// 3146 gives 3147, 3159 gives 3200, 9959 gives 10000. The degrees are written with `degreeDigits`
// digits (2 for a latitude, 3 for a longitude) into `text`, room for five characters, which
// `carried` then views. False, leaving both alone, for another DDMM and for a carry that would
// pass `limit` degrees.
bool CarryMinute(std::string_view ddmm, int limit, int degreeDigits, char* text,
                 std::string_view& carried) {
  if (ddmm.size() != 4 || !std::all_of(ddmm.begin(), ddmm.end(), IsDigit)) return false;
  int degrees = (ddmm[0] - '0') * 10 + (ddmm[1] - '0');
  int minutes = (ddmm[2] - '0') * 10 + (ddmm[3] - '0');
  if (minutes >= 60) return false;
  if (++minutes == 60) {
    minutes = 0;
    ++degrees;
  }
  if (degrees > limit) return false;
  std::size_t n = 0;
  if (degreeDigits == 3) text[n++] = static_cast<char>('0' + degrees / 100);
  text[n++] = static_cast<char>('0' + degrees / 10 % 10);
  text[n++] = static_cast<char>('0' + degrees % 10);
  text[n++] = static_cast<char>('0' + minutes / 10);
  text[n++] = static_cast<char>('0' + minutes % 10);
  carried = std::string_view(text, n);
  return true;
}

// The fast path writes fractions below a whole minute; a fraction of 1.000, which carries, and an
// exact half are left to the general path.
bool FastPathTakes(std::uint32_t microseconds) {
  return !IsHalfThousandth(microseconds) && Thousandths(microseconds) != 1000;
}

class WaypointSentenceWriter {
 public:
  void Begin(RunClock& clock) {
    letter_ = clock.NameLetter();
    next_ = 0;
  }
  char Letter() const { return letter_; }
  std::int64_t Count() const { return next_; }

  // "$PMGNWPL," lat ",N," lon ",E,0000,M," name ",,a" "*" checksum for the next number, written in
  // place: the latitude's DDMM (at most four characters) as the line has it, the longitude's
  // DDDMM (at most five: "0" and the line's DDMM, or the degrees a carry made), each fraction
  // ".mmm" (at most four characters) as the path that read the line made it.
  std::size_t Write(char* out, std::string_view latitudeDdmm, std::string_view latitudeFraction,
                    std::string_view longitudeDddmm, std::string_view longitudeFraction) {
    SentenceBuilder sentence(out);
    sentence.PutFixed("PMGNWPL,");
    sentence.Put(latitudeDdmm.data(), latitudeDdmm.size());
    sentence.Put(latitudeFraction.data(), latitudeFraction.size());
    sentence.PutFixed(",N,");
    sentence.Put(longitudeDddmm.data(), longitudeDddmm.size());
    sentence.Put(longitudeFraction.data(), longitudeFraction.size());
    sentence.PutFixed(",E,0000,M,");
    PutWaypointName(sentence, letter_, next_++);
    sentence.PutFixed(",,a");
    return sentence.Finish();
  }

  // The general path: the pieces of the line and the minutes as doubles. Minutes whose three
  // decimals round to 1.000 carry a whole minute into the DDMM where it holds one (DegreesMinutes).
  std::size_t Write(char* out, const CoordinateLine& line, double latitudeMinutes,
                    double longitudeMinutes) {
    std::array<char, 5> latitude{}, longitude{};
    std::string_view latitudeDdmm = line.latitudeDdmm;
    std::string_view latitudeFraction = MinutesFraction(latitudeMinutes, latitudeScratch_);
    if (latitudeScratch_ == "1.000" &&
        CarryMinute(line.latitudeDdmm, 90, 2, latitude.data(), latitudeDdmm)) {
      latitudeFraction = ".000";
    }
    longitude[0] = '0';
    const std::size_t longitudeLength = std::min<std::size_t>(line.longitudeDdmm.size(), 4);
    std::copy_n(line.longitudeDdmm.data(), longitudeLength, longitude.data() + 1);
    std::string_view longitudeDddmm(longitude.data(), longitudeLength + 1);
    std::string_view longitudeFraction = MinutesFraction(longitudeMinutes, longitudeScratch_);
    if (longitudeScratch_ == "1.000" &&
        CarryMinute(line.longitudeDdmm, 180, 3, longitude.data(), longitudeDddmm)) {
      longitudeFraction = ".000";
    }
    return Write(out, latitudeDdmm, latitudeFraction, longitudeDddmm, longitudeFraction);
  }

  // The fast path, for a common line whose fractions are known in thousandths of a minute.
  std::size_t Write(char* out, const CommonLine& line, std::uint32_t latitudeThousandths,
                    std::uint32_t longitudeThousandths) {
    char latitudeFraction[4], longitudeFraction[4];
    detail::WriteMinuteFraction(latitudeThousandths, latitudeFraction);
    detail::WriteMinuteFraction(longitudeThousandths, longitudeFraction);
    const char longitudeDddmm[5] = {'0', line.longitudeDdmm[0], line.longitudeDdmm[1],
                                    line.longitudeDdmm[2], line.longitudeDdmm[3]};
    return Write(out, {line.latitudeDdmm, 4}, {latitudeFraction, 4}, {longitudeDddmm, 5},
                 {longitudeFraction, 4});
  }

 private:
  char letter_ = 'A';
  std::int64_t next_ = 0;
  std::string latitudeScratch_, longitudeScratch_;
};

// The position of a coordinate text field as written (north and east), degrees: its DD and MM and
// the minutes of its seconds; false when DDMM is not four digits.
bool TextDegrees(std::string_view ddmm, double minutes, double& degrees) {
  if (ddmm.size() != 4 || !std::all_of(ddmm.begin(), ddmm.end(), IsDigit)) return false;
  degrees = (ddmm[0] - '0') * 10 + (ddmm[1] - '0') +
            ((ddmm[2] - '0') * 10 + (ddmm[3] - '0') + minutes) / 60.0;
  return true;
}

// Hands a coordinate text line's position to the sink, when both fields are read: a waypoint of
// the waypoint file, or of the route file's route (one every 2 * kSentencesPerRoute waypoints).
void FeedTextPoint(PointSink& sink, std::string_view latitudeDdmm, double latitudeMinutes,
                   std::string_view longitudeDdmm, double longitudeMinutes) {
  double latitude = 0, longitude = 0;
  if (TextDegrees(latitudeDdmm, latitudeMinutes, latitude) &&
      TextDegrees(longitudeDdmm, longitudeMinutes, longitude)) {
    sink.AddPoint(latitude, longitude);
  }
}

class WaypointFileConversion final : public LineConversion {
 public:
  explicit WaypointFileConversion(detail::Paths paths) : fast_(paths == detail::Paths::kFast) {}
  void Begin(RunClock& clock) override {
    writer_.Begin(clock);
    if (points_ != nullptr) points_->BeginPath(PathKind::kWaypoints, {});
  }
  std::size_t Convert(std::string_view text, char* out) override {
    CommonLine common{};
    if (fast_ && ReadCommonLine(text, common) && FastPathTakes(common.latitudeMicroseconds) &&
        FastPathTakes(common.longitudeMicroseconds)) {
      if (points_ != nullptr) {
        FeedTextPoint(*points_, {common.latitudeDdmm, 4},
                      MinutesOfMicroseconds(common.latitudeMicroseconds), {common.longitudeDdmm, 4},
                      MinutesOfMicroseconds(common.longitudeMicroseconds));
      }
      return writer_.Write(out, common, Thousandths(common.latitudeMicroseconds),
                           Thousandths(common.longitudeMicroseconds));
    }
    if (IsBlankLine(text)) return kSkipped;
    const CoordinateLine line(text);
    const double latitudeMinutes = MinutesOf(line.latitudeSeconds);
    const double longitudeMinutes = MinutesOf(line.longitudeSeconds);
    if (points_ != nullptr) {
      FeedTextPoint(*points_, line.latitudeDdmm, latitudeMinutes, line.longitudeDdmm,
                    longitudeMinutes);
    }
    return writer_.Write(out, line, latitudeMinutes, longitudeMinutes);
  }
  void WriteTrailer(const LineWriter& write) override { write(kTerminator); }

 private:
  bool fast_;
  WaypointSentenceWriter writer_;
};

class RouteFileConversion final : public LineConversion {
 public:
  explicit RouteFileConversion(detail::Paths paths) : fast_(paths == detail::Paths::kFast) {}
  void Begin(RunClock& clock) override {
    clock_ = &clock;
    writer_.Begin(clock);
    previousLatitude_ = 0.0;
    previousLongitude_ = 0.0;
  }

  std::size_t Convert(std::string_view text, char* out) override {
    CommonLine common{};
    if (fast_ && ReadCommonLine(text, common)) return ConvertCommon(text, common, out);
    if (IsBlankLine(text)) return kSkipped;
    const CoordinateLine line(text);
    const double latitudeMinutes = MinutesOf(line.latitudeSeconds);
    const double latitude = IntValue(line.latitudeDdmm) + latitudeMinutes;
    double longitudeMinutes = MinutesOf(line.longitudeSeconds);
    const std::int32_t longitudeDdmm = IntValue(LongitudeField(line));
    Nudge(latitude, longitudeDdmm, longitudeMinutes);
    if (points_ != nullptr) {
      BeginRouteOfNextWaypoint();
      FeedTextPoint(*points_, line.latitudeDdmm, latitudeMinutes, line.longitudeDdmm,
                    longitudeMinutes);
    }
    return writer_.Write(out, line, latitudeMinutes, longitudeMinutes);
  }

  // Route sentence r (from 1) names the waypoints 2r - 2 and 2r - 1; route R holds the sentences
  // whose first waypoint is 42 (R - 1) to 42 R - 2. An odd count ends in a one-waypoint sentence.
  // An empty input has no route: only the terminator is written.
  void WriteTrailer(const LineWriter& write) override {
    const std::int64_t waypoints = writer_.Count();
    const std::int64_t sentences = (waypoints + 1) / 2;
    std::int64_t route = 0;
    for (std::int64_t r = 1; r <= sentences; ++r) {
      const std::int64_t first = 2 * r - 2;
      if (first % (2 * kSentencesPerRoute) == 0) ++route;
      const std::int64_t routeStart = kSentencesPerRoute * (route - 1);
      const bool hasSecond = first + 1 < waypoints;
      const std::string& date = RouteDate();
      // The fixed fields, five numbers of at most 20 digits, two names, and the date.
      sentence_.resize(std::max(sentence_.size(), 200 + date.size()));
      SentenceBuilder sentence(sentence_.data());
      sentence.PutFixed("PMGNRTE,");
      PutNumber(sentence, std::min(sentences - routeStart, kSentencesPerRoute));
      sentence.Put(',');
      PutNumber(sentence, r - routeStart);
      sentence.PutFixed(",c,");
      PutNumber(sentence, route);
      sentence.PutFixed(",Route ");
      PutNumber(sentence, route);
      sentence.Put(' ');
      sentence.Put(date.data(), date.size());
      sentence.Put(',');
      PutWaypointName(sentence, writer_.Letter(), first);
      sentence.PutFixed(",a,");
      if (hasSecond) PutWaypointName(sentence, writer_.Letter(), first + 1);
      sentence.PutFixed(",a");
      write({sentence_.data(), sentence.Finish()});
    }
    write(kTerminator);
    routeSentences_ = sentences;
  }

  void AddCounts(std::vector<ResultCount>& counts) const override {
    counts.push_back({static_cast<std::uint64_t>(routeSentences_), "route line", "route lines"});
  }

 private:
  // The common line: the same values as the general path (its integers are four digits, its
  // seconds DecimalValue's doubles), and the fast sentence unless a fraction is an exact half or
  // the longitude was nudged, whose minutes the general path writes.
  std::size_t ConvertCommon(std::string_view text, const CommonLine& common, char* out) {
    const double latitudeMinutes = MinutesOfMicroseconds(common.latitudeMicroseconds);
    const double latitude = DdmmValue(common.latitudeDdmm) + latitudeMinutes;
    double longitudeMinutes = MinutesOfMicroseconds(common.longitudeMicroseconds);
    const bool nudged = Nudge(latitude, DdmmValue(common.longitudeDdmm), longitudeMinutes);
    if (points_ != nullptr) {
      BeginRouteOfNextWaypoint();
      FeedTextPoint(*points_, {common.latitudeDdmm, 4}, latitudeMinutes, {common.longitudeDdmm, 4},
                    longitudeMinutes);
    }
    if (nudged || !FastPathTakes(common.latitudeMicroseconds) ||
        !FastPathTakes(common.longitudeMicroseconds)) {
      return writer_.Write(out, CoordinateLine(text), latitudeMinutes, longitudeMinutes);
    }
    return writer_.Write(out, common, Thousandths(common.latitudeMicroseconds),
                         Thousandths(common.longitudeMicroseconds));
  }

  // The route sentences chain the waypoints in routes of 2 * kSentencesPerRoute: the sink gets
  // a route's path before its first waypoint, named as the route sentences name it.
  void BeginRouteOfNextWaypoint() {
    const std::int64_t next = writer_.Count();
    if (next % (2 * kSentencesPerRoute) != 0) return;
    points_->BeginPath(PathKind::kRoute,
                       "Route " + std::to_string(next / (2 * kSentencesPerRoute) + 1));
  }

  // Duplicate nudge: a point equal to the one before (as raised) moves a thousandth of a minute
  // east, so that the receiver keeps both waypoints. True when it moved.
  bool Nudge(double latitude, std::int32_t longitudeDdmm, double& longitudeMinutes) {
    const bool duplicate =
        latitude == previousLatitude_ && longitudeDdmm + longitudeMinutes == previousLongitude_;
    if (duplicate) longitudeMinutes += 0.001;
    previousLatitude_ = latitude;
    previousLongitude_ = longitudeDdmm + longitudeMinutes;
    return duplicate;
  }

  // "0" and the (at most four) characters after the blank, as IntValue reads and reports them.
  std::string_view LongitudeField(const CoordinateLine& line) {
    longitudeField_[0] = '0';
    const std::size_t length = std::min<std::size_t>(line.longitudeDdmm.size(), 4);
    std::copy_n(line.longitudeDdmm.data(), length, longitudeField_.data() + 1);
    return {longitudeField_.data(), length + 1};
  }

  // The date text of the next route sentence, as its name carries it. The clock is asked for each
  // sentence (a run may pass midnight); its text is cleaned again only when it changes.
  const std::string& RouteDate() {
    std::string date = clock_->DateText();
    if (date != rawDate_ || routeDate_.empty()) {
      routeDate_ = RouteDateText(date);
      rawDate_ = std::move(date);
    }
    return routeDate_;
  }

  bool fast_;
  RunClock* clock_ = nullptr;
  WaypointSentenceWriter writer_;
  std::string rawDate_, routeDate_, sentence_;
  double previousLatitude_ = 0.0;
  double previousLongitude_ = 0.0;
  std::array<char, 5> longitudeField_{};
  std::int64_t routeSentences_ = 0;
};

}  // namespace

std::unique_ptr<LineConversion> MakeWaypointFileConversion() {
  return detail::MakeWaypointFileConversion(detail::Paths::kFast);
}

std::unique_ptr<LineConversion> MakeRouteFileConversion() {
  return detail::MakeRouteFileConversion(detail::Paths::kFast);
}

namespace detail {

std::unique_ptr<LineConversion> MakeWaypointFileConversion(Paths paths) {
  return std::make_unique<WaypointFileConversion>(paths);
}

std::unique_ptr<LineConversion> MakeRouteFileConversion(Paths paths) {
  return std::make_unique<RouteFileConversion>(paths);
}

bool MinuteFractionOfMicroseconds(std::uint32_t microseconds, char* out) {
  if (!FastPathTakes(microseconds)) return false;
  WriteMinuteFraction(Thousandths(microseconds), out);
  return true;
}

void WriteMinuteFraction(std::uint32_t thousandths, char* out) {
  const std::uint32_t digits = thousandths % 1000;
  out[0] = '.';
  out[1] = static_cast<char>('0' + digits / 100);
  out[2] = static_cast<char>('0' + digits / 10 % 10);
  out[3] = static_cast<char>('0' + digits % 10);
}

}  // namespace detail

}  // namespace wayferry
