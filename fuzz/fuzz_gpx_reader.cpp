// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Fuzz target: the GPX reader (ReadGpx) on arbitrary bytes.
//
// Checked, whatever the bytes:
// - the reading ends, either with the events of the whole file or with an Exception whose
//   message is "line L, column C: ..." and whose file is the input's; nothing else is raised;
// - the events nest: route points only between BeginRoute and EndRoute, track points only in a
//   segment of a begun track, a path never begins inside another;
// - every point handed out has finite angles in range (latitude -90 to 90, longitude -180 to
//   180), a time of the calendar (month, day, hour, minute, second in range, the fraction digits
//   only), no kept text longer than kMaxGpxText.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convert/Errors.h"
#include "convert/GpxReader.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

#define NO_COVERAGE __attribute__((noinline, no_sanitize("coverage")))

NO_COVERAGE bool IsDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

NO_COVERAGE void CheckAngle(const wayferry::Angle& angle, double max) {
  Require(std::isfinite(angle.degrees) && std::fabs(angle.degrees) <= max, "an angle out of range");
  if (angle.exact) {
    Require(std::fabs(static_cast<double>(angle.nanodegrees) / 1e9 - angle.degrees) < 1e-6,
            "exact nanodegrees far from the angle's double");
  }
}

NO_COVERAGE void CheckPoint(const wayferry::GpxPoint& point) {
  CheckAngle(point.latitude, 90);
  CheckAngle(point.longitude, 180);
  if (point.hasElevation) Require(std::isfinite(point.elevation), "an elevation not finite");
  Require(!(point.hasElevation && point.unreadableElevation), "an elevation both read and not");
  Require(!(point.hasTime && point.unreadableTime), "a time both read and not");
  if (point.hasTime) {
    const wayferry::CivilTime& t = point.time;
    Require(t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
                t.day <= 31 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
                t.second >= 0 && t.second <= 59,
            "a time out of the calendar");
    Require(IsDigits(t.fraction), "a fraction of a second that is not digits");
  }
  for (const auto text : {point.name, point.comment, point.symbol}) {
    Require(text.size() <= wayferry::kMaxGpxText, "a text beyond the bound");
  }
}

class CheckingEvents final : public wayferry::GpxEvents {
 public:
  NO_COVERAGE void Waypoint(const wayferry::GpxPoint& point) override {
    Require(!inRoute_ && !inTrack_, "a waypoint inside a path");
    CheckPoint(point);
  }
  NO_COVERAGE void BeginRoute(std::string_view) override {
    Require(!inRoute_ && !inTrack_, "a route begins inside a path");
    inRoute_ = true;
  }
  NO_COVERAGE void RoutePoint(const wayferry::GpxPoint& point) override {
    Require(inRoute_, "a route point outside a route");
    CheckPoint(point);
  }
  NO_COVERAGE void EndRoute() override {
    Require(inRoute_, "a route ends that did not begin");
    inRoute_ = false;
  }
  NO_COVERAGE void BeginTrack(std::string_view) override {
    Require(!inRoute_ && !inTrack_, "a track begins inside a path");
    inTrack_ = true;
    inSegment_ = false;
  }
  NO_COVERAGE void BeginSegment() override {
    Require(inTrack_, "a segment outside a track");
    inSegment_ = true;
  }
  NO_COVERAGE void TrackPoint(const wayferry::GpxPoint& point) override {
    Require(inTrack_ && inSegment_, "a track point outside a segment");
    CheckPoint(point);
  }
  NO_COVERAGE void EndTrack() override {
    Require(inTrack_, "a track ends that did not begin");
    inTrack_ = false;
  }
  NO_COVERAGE void SkippedPoint(std::uint64_t line) override {
    Require(line >= 1, "a skipped point without its line");
  }
  bool Closed() const { return !inRoute_ && !inTrack_; }

 private:
  bool inRoute_ = false, inTrack_ = false, inSegment_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static wayferry::InTextFile input(4096);  // its buffer made once
  input.Assign("fuzz.gpx");
  input.OpenBytes(bytes);
  CheckingEvents events;
  try {
    wayferry::ReadGpx(input, events);
    Require(events.Closed(), "the file was read whole with a path left open");
  } catch (const wayferry::Exception& error) {
    Require(error.File() == "fuzz.gpx", "a failure without the input's name");
    Require(error.Message().starts_with("line ") &&
                error.Message().find(", column ") != std::string::npos,
            "a failure without its place");
  }
  return 0;
}
