// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Fuzz target: the conversions' fast paths against their general paths on arbitrary lines.
//
// The input is split into lines at LF, up to kMaxLines lines. Each line goes through the
// receiver-to-text conversion's fast path and, when the fast path takes it, must give the general
// path's text for waypoint, track and route files alike. The lines also go, in order, through a waypoint file and a route
// file conversion taking the fast path where they can and through the same conversions taking the
// general path only: every line must give the same sentence both ways (the route file's duplicate
// nudge carries state from line to line), or fail both ways with the same message, and the
// trailers must be the same.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/DeviceLines.h"
#include "convert/Errors.h"
#include "tests/support/FixedClock.h"
#include "convert/Sentences.h"

namespace {

using wayferry::LineConversion;
namespace detail = wayferry::detail;

void Require(bool holds, const char* what, std::string_view line) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\nline: %.*s\n", what, static_cast<int>(line.size()),
               line.data());
  std::abort();
}

void CheckDeviceLine(std::string_view line) {
  std::array<char, wayferry::kMaxConvertedLine> fast;
  const std::size_t length = detail::DeviceLineToTextFast(line, fast.data());
  if (length == 0) return;
  static std::string general;
  for (const bool routeFile : {false, true}) {
    Require(detail::DeviceLineToTextGeneral(line, routeFile, general),
            "the general path skips a line the fast path converts", line);
    Require(general == std::string_view(fast.data(), length),
            "the fast path's text differs from the general path's", line);
  }
}

// One conversion taking its fast path and one taking the general path only, fed the same lines.
// Made once for the whole fuzzing run; Begin starts each input afresh, as it starts each run.
class Pair {
 public:
  explicit Pair(std::unique_ptr<LineConversion> (*make)(detail::Paths))
      : fast_(make(detail::Paths::kFast)), general_(make(detail::Paths::kGeneral)) {}
  void Begin() {
    fast_->Begin(clock_);
    general_->Begin(clock_);
  }
  // False once both have failed on a line (a run stops there).
  bool Convert(std::string_view line) {
    const bool fastConverts = Run(*fast_, line, fastResult_);
    const bool generalConverts = Run(*general_, line, generalResult_);
    Require(fastConverts == generalConverts && fastResult_ == generalResult_,
            "the fast and the general path give different results", line);
    return fastConverts;
  }
  void CompareTrailers() {
    std::vector<std::string> fast, general;
    fast_->WriteTrailer([&fast](std::string_view line) { fast.emplace_back(line); });
    general_->WriteTrailer([&general](std::string_view line) { general.emplace_back(line); });
    Require(fast == general, "the trailers differ", "");
  }

 private:
  // True with the sentence in `result`, or false with the failure's message.
  static bool Run(LineConversion& conversion, std::string_view line, std::string& result) {
    try {
      conversion.ConvertToString(line, result);
      return true;
    } catch (const wayferry::EConvertError& error) {
      result = error.Message();
      return false;
    }
  }

  wayferry::test::FixedClock clock_{'K', "12/15/26"};
  std::unique_ptr<LineConversion> fast_, general_;
  std::string fastResult_, generalResult_;
};

// Lines beyond these are not converted: a run's cost grows with its lines, and inputs of a
// hundred short lines and more held the fuzzer to a few thousand executions a second. 48 lines
// make two route-file routes (the second starts at the 43rd line).
constexpr std::size_t kMaxLines = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static Pair waypoints(&detail::MakeWaypointFileConversion);
  static Pair route(&detail::MakeRouteFileConversion);
  waypoints.Begin();
  route.Begin();
  bool routeGoesOn = true;
  std::size_t start = 0;
  for (std::size_t lines = 0; start <= input.size() && lines < kMaxLines; ++lines) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view line = input.substr(start, end - start);
    CheckDeviceLine(line);
    waypoints.Convert(line);
    if (routeGoesOn) routeGoesOn = route.Convert(line);
    start = end + 1;
  }
  waypoints.CompareTrailers();
  if (routeGoesOn) route.CompareTrailers();
  return 0;
}
