#include "Sentences.h"

#include <algorithm>
#include <array>

#include "CoordText.h"
#include "TextPrims.h"

namespace wayferry {

void AppendChecksum(std::string& sentence) {
  unsigned char sum = 0;
  for (std::size_t i = 1; i < sentence.size(); ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  sentence += '*';
  sentence += kHexDigits[sum >> 4];
  sentence += kHexDigits[sum & 0xF];
}

void AppendWaypointName(std::string& out, char letter, std::int64_t n) {
  out += letter;
  if (n < 10) {
    out += "000";
  } else if (n < 100) {
    out += "00";
  } else if (n < 1000) {
    out += "0";
  }
  out += std::to_string(n);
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

// Appends the minutes fraction ".mmm": the three-decimal text of m without its first character.
// `scratch` is reused from line to line.
void AppendMinutesFraction(std::string& out, double minutes, std::string& scratch) {
  scratch.clear();
  AppendFixedText(scratch, minutes, 3);
  out += CopyText(scratch, 2, 4);
}

class WaypointSentenceWriter {
 public:
  void Begin(RunClock& clock) {
    letter_ = clock.NameLetter();
    next_ = 0;
  }
  char Letter() const { return letter_; }

  // "$PMGNWPL," lat ",N," lon ",E,0000,M," name ",,a" "*" checksum, for the next number.
  void Write(std::string& out, const CoordinateLine& line, double latitudeMinutes,
             double longitudeMinutes) {
    out.assign("$PMGNWPL,");
    out += line.latitudeDdmm;
    AppendMinutesFraction(out, latitudeMinutes, scratch_);
    out += ",N,0";
    out += line.longitudeDdmm;
    AppendMinutesFraction(out, longitudeMinutes, scratch_);
    out += ",E,0000,M,";
    AppendWaypointName(out, letter_, next_++);
    out += ",,a";
    AppendChecksum(out);
  }
  std::int64_t Count() const { return next_; }

 private:
  char letter_ = 'A';
  std::int64_t next_ = 0;
  std::string scratch_;
};

class WaypointFileConversion final : public LineConversion {
 public:
  void Begin(RunClock& clock) override { writer_.Begin(clock); }
  bool Convert(std::string_view text, std::string& out) override {
    const CoordinateLine line(text);
    writer_.Write(out, line, MinutesOf(line.latitudeSeconds), MinutesOf(line.longitudeSeconds));
    return true;
  }
  void WriteTrailer(const LineWriter& write) override { write(kTerminator); }

 private:
  WaypointSentenceWriter writer_;
};

class RouteFileConversion final : public LineConversion {
 public:
  void Begin(RunClock& clock) override {
    clock_ = &clock;
    writer_.Begin(clock);
    previousLatitude_ = 0.0;
    previousLongitude_ = 0.0;
  }

  bool Convert(std::string_view text, std::string& out) override {
    const CoordinateLine line(text);
    const double latitudeMinutes = MinutesOf(line.latitudeSeconds);
    const double latitude = IntValue(line.latitudeDdmm) + latitudeMinutes;
    double longitudeMinutes = MinutesOf(line.longitudeSeconds);
    const std::int32_t longitudeDdmm = IntValue(LongitudeField(line));
    // Duplicate nudge: a point equal to the one before (as raised) moves a thousandth of a minute
    // east, so that the receiver keeps both waypoints.
    if (latitude == previousLatitude_ && longitudeDdmm + longitudeMinutes == previousLongitude_) {
      longitudeMinutes += 0.001;
    }
    previousLatitude_ = latitude;
    previousLongitude_ = longitudeDdmm + longitudeMinutes;
    writer_.Write(out, line, latitudeMinutes, longitudeMinutes);
    return true;
  }

  // Route sentence r (from 1) names the waypoints 2r - 2 and 2r - 1; route R holds the sentences
  // whose first waypoint is 42 (R - 1) to 42 R - 2. An odd count ends in a one-waypoint sentence.
  // An empty input has no route: only the terminator is written.
  void WriteTrailer(const LineWriter& write) override {
    const std::int64_t waypoints = writer_.Count();
    const std::int64_t sentences = (waypoints + 1) / 2;
    std::int64_t route = 0;
    std::string sentence;
    for (std::int64_t r = 1; r <= sentences; ++r) {
      const std::int64_t first = 2 * r - 2;
      if (first % (2 * kSentencesPerRoute) == 0) ++route;
      const std::int64_t routeStart = kSentencesPerRoute * (route - 1);
      const bool hasSecond = first + 1 < waypoints;
      sentence.assign("$PMGNRTE,");
      sentence += std::to_string(std::min(sentences - routeStart, kSentencesPerRoute));
      sentence += ',';
      sentence += std::to_string(r - routeStart);
      sentence += ",c,";
      sentence += std::to_string(route);
      sentence += ",Route ";
      sentence += std::to_string(route);
      sentence += ' ';
      sentence += RouteDateText(clock_->DateText());
      sentence += ',';
      AppendWaypointName(sentence, writer_.Letter(), first);
      sentence += ",a,";
      if (hasSecond) AppendWaypointName(sentence, writer_.Letter(), first + 1);
      sentence += ",a";
      AppendChecksum(sentence);
      write(sentence);
    }
    write(kTerminator);
  }

 private:
  // "0" and the (at most four) characters after the blank, as IntValue reads and reports them.
  std::string_view LongitudeField(const CoordinateLine& line) {
    longitudeField_[0] = '0';
    const std::size_t length = std::min<std::size_t>(line.longitudeDdmm.size(), 4);
    std::copy_n(line.longitudeDdmm.data(), length, longitudeField_.data() + 1);
    return {longitudeField_.data(), length + 1};
  }

  RunClock* clock_ = nullptr;
  WaypointSentenceWriter writer_;
  double previousLatitude_ = 0.0;
  double previousLongitude_ = 0.0;
  std::array<char, 5> longitudeField_{};
};

}  // namespace

std::unique_ptr<LineConversion> MakeWaypointFileConversion() {
  return std::make_unique<WaypointFileConversion>();
}

std::unique_ptr<LineConversion> MakeRouteFileConversion() {
  return std::make_unique<RouteFileConversion>();
}

}  // namespace wayferry
