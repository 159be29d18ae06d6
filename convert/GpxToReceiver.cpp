// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/GpxToReceiver.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "convert/Errors.h"
#include "convert/GpxReader.h"
#include "convert/OutLine.h"
#include "convert/ReceiverRecords.h"
#include "convert/Sentences.h"
#include "convert/TextPrims.h"
#include "convert/TimeText.h"

namespace wayferry {

namespace {

constexpr int kWaypointMinuteDecimals = 5;
constexpr int kTrackMinuteDecimals = 3;
constexpr int kWaypointAltitudeWidth = 4;  // "0000", as in the program's waypoint files
constexpr int kTrackAltitudeWidth = 5;     // "00100", as in the receiver's track logs

// The longest track sentence without its altitude, track name and fraction of a second.
constexpr std::size_t kTrackSentence = 96;

// Ends the sentence that begins with "$" at `start` and ends at `end` with "*" and its checksum.
char* PutChecksum(const char* start, char* end) {
  const unsigned char sum = XorOfBytes({start + 1, static_cast<std::size_t>(end - start - 1)});
  *end++ = '*';
  *end++ = kHexDigits[sum >> 4];
  *end++ = kHexDigits[sum & 0xF];
  return end;
}

bool IsFieldBreaker(char c) {
  const auto code = static_cast<unsigned char>(c);
  return c == ',' || c == '*' || c == '$' || code < 32 || code == 127;
}

// Appends a text as a sentence field: each byte that would break the sentence becomes a blank.
void AppendField(std::string& out, std::string_view text, std::uint64_t& blanked) {
  for (const char c : text) {
    if (IsFieldBreaker(c)) {
      out += ' ';
      ++blanked;
    } else {
      out += c;
    }
  }
}

void AppendPadded(std::string& out, std::int64_t value, int width) {
  std::array<char, 24> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  const auto length = static_cast<int>(end - digits.data());
  if (length < width) out.append(static_cast<std::size_t>(width - length), '0');
  out.append(digits.data(), end);
}

// Appends "DDMM.m...,N" or "DDDMM.m...,E" (Angles.h).
void AppendMinutes(std::string& out, const Angle& angle, bool latitude, int decimals) {
  char text[32];
  out.append(text, WriteMinutes(angle, latitude, decimals, text));
}

// The altitude field of a point, as the receiver writes it: whole metres (rounded half away
// from zero), zero-filled to `width` with the sign counted ("0257", "-012"); 0 without an
// elevation, as GPSBabel and the receiver read no empty altitude in a waypoint sentence.
void AppendAltitude(std::string& out, const GpxPoint& point, int width, std::string& scratch) {
  const double metres = point.hasElevation ? point.elevation : 0.0;
  if (std::fabs(metres) < 1e15) {
    const std::int64_t whole = std::llround(metres);
    if (whole < 0) out += '-';
    AppendPadded(out, whole < 0 ? -whole : whole, whole < 0 ? width - 1 : width);
    return;
  }
  scratch.clear();
  AppendDecimalText(scratch, metres, {.precision = 18, .decimals = 0});
  out += scratch;
}

std::string_view FileName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string Counted(std::uint64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// "a", "a or b", "a, b or c".
std::string Alternatives(const std::vector<std::string_view>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

// The names of the waypoints of one file, so that each is unique there.
class WaypointNames {
 public:
  // The name under which to write a waypoint that the GPX names `wanted` (a field already, may
  // be empty) and whose other fields are `signature`. `isNew` is false when the very same
  // waypoint was written under that name before.
  const std::string& Assign(std::string_view wanted, std::string_view signature, bool& isNew,
                            GpxToReceiverReport& report) {
    isNew = true;
    if (wanted.empty()) {
      for (;;) {
        candidate_ = "WPT";
        AppendPadded(candidate_, nextGenerated_++, 3);
        if (!signatures_.contains(candidate_)) break;
      }
      ++report.namesGenerated;
      return Insert(signature);
    }
    candidate_.assign(wanted);
    for (std::int64_t suffix = 2;; ++suffix) {
      const auto found = signatures_.find(candidate_);
      if (found == signatures_.end()) break;
      if (found->second == signature) {
        isNew = false;
        return found->first;
      }
      candidate_.assign(wanted);
      candidate_ += '-';
      candidate_ += std::to_string(suffix);
    }
    if (candidate_.size() != wanted.size()) ++report.namesSuffixed;
    return Insert(signature);
  }

 private:
  const std::string& Insert(std::string_view signature) {
    return signatures_.emplace(candidate_, signature).first->first;
  }

  std::unordered_map<std::string, std::string> signatures_;
  std::string candidate_;
  std::int64_t nextGenerated_ = 1;
};

class Conversion final : public GpxEvents {
 public:
  Conversion(const std::string& inputName, const GpxToReceiverRequest& request)
      : inputName_(inputName), request_(request) {}

  GpxToReceiverReport Run(InTextFile& input) {
    try {
      ReadGpx(input, *this);
      RequireWhatIsWanted();
      Finish();
    } catch (...) {
      for (OutTextFile* output : outputs_) {
        if (output != nullptr) output->Discard();
      }
      throw;
    }
    return std::move(report_);
  }

  void Waypoint(const GpxPoint& point) override {
    ++report_.waypoints;
    if (!request_.waypoints) {
      ++report_.waypointsNotWritten;
      return;
    }
    OutTextFile& out = Output(FileFormat::kWaypointFile);
    // Waypoints after a route or a track (a file out of the schema's order) are a new path.
    if (!inWaypoints_ && request_.sink != nullptr) {
      request_.sink->BeginPath(PathKind::kWaypoints, {});
    }
    inWaypoints_ = true;
    bool isNew;
    WriteWaypointSentence(out, point, waypointNames_, isNew);
    if (!isNew) {
      ++report_.duplicatesMerged;
      return;
    }
    ++report_.waypointSentences;
    AddSinkPoint(point);
  }

  void BeginRoute(std::string_view name) override {
    routeName_.clear();
    std::uint64_t blanked = 0;
    AppendField(routeName_, name, blanked);
    if (request_.routes) report_.charactersBlanked += blanked;
    routeStops_.clear();
    routeIcons_.clear();
    routePoints_ = 0;
  }

  void RoutePoint(const GpxPoint& point) override {
    if (routePoints_++ == 0) ++report_.routes;
    ++report_.routePoints;
    if (!request_.routes) return;
    OutTextFile& out = Output(FileFormat::kRouteFile);
    if (routeStops_.empty() && request_.sink != nullptr) {
      request_.sink->BeginPath(PathKind::kRoute, routeName_);
      inWaypoints_ = false;
    }
    bool isNew;
    routeStops_.push_back(WriteWaypointSentence(out, point, routeNames_, isNew));
    routeIcons_.push_back(icon_);
    if (isNew) ++report_.routeWaypointSentences;
    AddSinkPoint(point);
  }

  void EndRoute() override {
    if (routePoints_ == 0) ++report_.emptyPaths;
    if (routeStops_.empty()) return;
    if (routeStops_.size() > kMaxRouteWaypoints) ++report_.routesSplit;
    // Parts of at most kMaxRouteWaypoints, each starting where the one before ended.
    std::size_t first = 0;
    for (int part = 1;; ++part) {
      const std::size_t last = std::min(first + kMaxRouteWaypoints, routeStops_.size());
      WriteRouteSentences(first, last, part);
      if (last == routeStops_.size()) break;
      first = last - 1;
    }
  }

  void BeginTrack(std::string_view name) override {
    trackName_.clear();
    std::uint64_t blanked = 0;
    AppendField(trackName_, name, blanked);
    if (request_.tracks) report_.charactersBlanked += blanked;
    trackSegments_ = 0;
    trackPoints_ = 0;
  }

  void BeginSegment() override {
    if (++trackSegments_ > 1 && request_.tracks) ++report_.segmentsJoined;
  }

  void TrackPoint(const GpxPoint& point) override {
    if (trackPoints_++ == 0) {
      ++report_.tracks;
      if (request_.tracks && request_.sink != nullptr) {
        request_.sink->BeginPath(PathKind::kTrack, trackName_);
        inWaypoints_ = false;
      }
    }
    ++report_.trackPoints;
    if (!request_.tracks) return;
    OutTextFile& out = Output(FileFormat::kTrackFile);
    altitude_.clear();
    AppendAltitude(altitude_, point, kTrackAltitudeWidth, scratch_);
    char time[6], date[6];
    const bool dated = point.hasTime && WriteReceiverTime(point.time, time, date);
    if (!dated && (point.hasTime || point.unreadableTime)) ++report_.timesLeftOut;
    if (point.unreadableElevation) ++report_.elevationsLeftOut;
    const std::size_t room =
        kTrackSentence + altitude_.size() + trackName_.size() + point.time.fraction.size();
    WriteLineOfAtMost(out, room, line_, [&](char* start) {
      char* p = PutText(start, "$PMGNTRK,");
      p = WriteMinutes(point.latitude, true, kTrackMinuteDecimals, p);
      *p++ = ',';
      p = WriteMinutes(point.longitude, false, kTrackMinuteDecimals, p);
      *p++ = ',';
      p = PutText(p, altitude_);
      p = PutText(p, ",M,");
      if (dated) {
        // hhmmss.ss at least, as the receiver logs; a longer fraction keeps all its digits.
        p = PutText(p, {time, 6});
        *p++ = '.';
        p = PutText(p, point.time.fraction);
        for (std::size_t i = point.time.fraction.size(); i < 2; ++i) *p++ = '0';
      }
      p = PutText(p, point.noFix ? ",V," : ",A,");
      p = PutText(p, trackName_);
      *p++ = ',';
      if (dated) p = PutText(p, {date, 6});
      return PutChecksum(start, p);
    });
    ++report_.trackSentences;
    if (request_.sink != nullptr) {
      request_.sink->AddPoint(point.latitude.degrees, point.longitude.degrees);
      if (dated) {
        // The decimals the moment needs, as a GPX time's trailing zeros tell nothing.
        const UtcTime moment = UtcTimeOf(point.time);
        request_.sink->AddTime(KeptTime{moment, SignificantDecimals(moment.nanoseconds)});
      }
    }
  }

  void EndTrack() override {
    if (trackPoints_ == 0) ++report_.emptyPaths;
  }

  void SkippedPoint(std::uint64_t line) override { report_.skippedPoints.Add(line); }

 private:
  OutTextFile& Output(FileFormat format) {
    OutTextFile*& output = outputs_[ReceiverFileIndex(format)];
    if (output == nullptr) {
      OutTextFile& assigned = request_.output(format);
      assigned.Rewrite();
      output = &assigned;
    }
    return *output;
  }

  void AddSinkPoint(const GpxPoint& point) {
    if (request_.sink != nullptr) {
      request_.sink->AddPoint(point.latitude.degrees, point.longitude.degrees);
    }
  }

  // Writes the waypoint sentence of a point unless `names` says it was written before; returns
  // the name it is written under. Leaves the point's icon field in icon_.
  std::string WriteWaypointSentence(OutTextFile& out, const GpxPoint& point, WaypointNames& names,
                                    bool& isNew) {
    if (point.unreadableElevation) ++report_.elevationsLeftOut;
    // The fields but the name, which decide whether a name already used means this waypoint.
    signature_.clear();
    AppendMinutes(signature_, point.latitude, true, kWaypointMinuteDecimals);
    signature_ += ',';
    AppendMinutes(signature_, point.longitude, false, kWaypointMinuteDecimals);
    signature_ += ',';
    AppendAltitude(signature_, point, kWaypointAltitudeWidth, scratch_);
    signature_ += ",M";
    const std::size_t position = signature_.size();
    signature_ += ',';
    AppendField(signature_, point.comment, report_.charactersBlanked);
    signature_ += ',';
    icon_.clear();
    AppendField(icon_, point.symbol, report_.charactersBlanked);
    if (icon_.empty()) icon_ = "a";
    signature_ += icon_;

    name_.clear();
    AppendField(name_, point.name, report_.charactersBlanked);
    const std::string& name = names.Assign(name_, signature_, isNew, report_);
    if (isNew) {
      line_.assign("$PMGNWPL,");
      line_.append(signature_, 0, position);
      line_ += ',';
      line_ += name;
      line_.append(signature_, position);
      AppendChecksum(line_);
      out.WriteLine(line_);
    }
    return name;
  }

  void WriteRouteSentences(std::size_t first, std::size_t last, int part) {
    const std::int64_t number = static_cast<std::int64_t>(++report_.routesWritten);
    std::string name = routeName_.empty() ? "Route " + std::to_string(number) : routeName_;
    if (part > 1) name += " (" + std::to_string(part) + ")";
    const std::size_t sentences = (last - first + 1) / 2;
    for (std::size_t i = first, place = 1; i < last; i += 2, ++place) {
      line_.assign("$PMGNRTE,");
      line_ += std::to_string(sentences);
      line_ += ',';
      line_ += std::to_string(place);
      line_ += ",c,";
      line_ += std::to_string(number);
      line_ += ',';
      line_ += name;
      line_ += ',';
      line_ += routeStops_[i];
      line_ += ',';
      line_ += routeIcons_[i];
      if (i + 1 < last) {
        line_ += ',';
        line_ += routeStops_[i + 1];
        line_ += ',';
        line_ += routeIcons_[i + 1];
      } else {
        line_ += ",,a";
      }
      AppendChecksum(line_);
      routeSentences_ += line_;
      routeSentences_ += '\n';
    }
  }

  // A conversion that lacks a wanted kind fails, saying what the file holds.
  void RequireWhatIsWanted() const {
    const struct {
      bool wanted;
      std::uint64_t held;
      std::string_view noun;
    } kinds[] = {{request_.waypoints, report_.waypoints, "waypoints"},
                 {request_.routes, report_.routes, "routes"},
                 {request_.tracks, report_.tracks, "tracks"}};
    std::vector<std::string_view> missing, wanted;
    for (const auto& kind : kinds) {
      if (!kind.wanted) continue;
      wanted.push_back(kind.noun);
      if (kind.held == 0) missing.push_back(kind.noun);
    }
    const bool fails =
        request_.everyWantedKind ? !missing.empty() : missing.size() == wanted.size();
    if (!fails) return;
    std::string message = std::string(FileName(inputName_)) + " holds no " + Alternatives(missing);
    std::vector<std::string> held;
    if (report_.waypoints > 0) held.push_back(Counted(report_.waypoints, "waypoint"));
    if (report_.routes > 0) held.push_back(Counted(report_.routes, "route"));
    if (report_.tracks > 0) held.push_back(Counted(report_.tracks, "track"));
    for (std::size_t i = 0; i < held.size(); ++i) message += (i == 0 ? ": " : ", ") + held[i];
    throw Exception(message, inputName_);
  }

  // Ends each output with what is left and the terminator, and closes it.
  void Finish() {
    if (OutTextFile* routes = outputs_[ReceiverFileIndex(FileFormat::kRouteFile)]) {
      std::string_view pending = routeSentences_;
      while (!pending.empty()) {
        const std::size_t end = pending.find('\n');
        routes->WriteLine(pending.substr(0, end));
        pending.remove_prefix(end + 1);
      }
    }
    for (OutTextFile*& output : outputs_) {
      if (output == nullptr) continue;
      output->WriteLine(kTerminator);
      output->Close();
      report_.outputs.push_back(output->Name());
    }
  }

  const std::string& inputName_;
  const GpxToReceiverRequest& request_;
  GpxToReceiverReport report_;
  std::array<OutTextFile*, 3> outputs_{};  // by ReceiverFileIndex, once opened
  WaypointNames waypointNames_, routeNames_;
  bool inWaypoints_ = false;  // the sink's path is the waypoints'
  std::string routeName_;
  std::vector<std::string> routeStops_, routeIcons_;  // of the route being read, when written
  std::uint64_t routePoints_ = 0;                     // of the route being read
  std::string routeSentences_;  // of every route, written after all waypoint sentences
  std::string trackName_;
  std::uint64_t trackSegments_ = 0, trackPoints_ = 0;
  std::string line_, signature_, name_, icon_, altitude_, scratch_;
};

}  // namespace

GpxToReceiverReport ConvertGpxToReceiver(InTextFile& input, const GpxToReceiverRequest& request) {
  return Conversion(input.Name(), request).Run(input);
}

GpxToReceiverReport ConvertGpxToReceiver(const std::string& input,
                                         const GpxToReceiverRequest& request) {
  InTextFile file;
  file.Assign(input);
  file.Reset();
  GpxToReceiverReport report = ConvertGpxToReceiver(file, request);
  file.Close();
  return report;
}

}  // namespace wayferry
