// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The points of a receiver file's lines, for a PointSink: what a conversion of the file to
// coordinate text hands to the window's map page and the command line's figures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/PointSink.h"
#include "convert/ReceiverRecords.h"

namespace wayferry {

// Reads the lines of a waypoint, route (routeFile true) or track file in their order, every line
// of the file, and tells the sink the paths and points they hold: the file's waypoints as one
// path of dots; each track (a new one wherever the track name changes) as a line, with the times
// of its points; in a route file the routes, through the waypoints their sentences name (the
// waypoint sentences come first), rather than the waypoints themselves. Lines that hold no point
// are passed over.
//
// The well-formed track points that make up nearly every track log are read from their fixed
// places; the points go to the sink in batches, and of the times between a track's first and
// last only the last is kept, as text, until Finish.
class ReceiverPointReader {
 public:
  ReceiverPointReader(PointSink& sink, bool routeFile);
  // One line; `fastShape` is whether it has the shape of the conversion's fast path, which the
  // conversion has just tested: "$PMGNWPL," or "$PMGNTRK,", DDMM.mmm, N or S, DDDMM.mmm, E or W
  // at their fixed places.
  void Read(std::string_view line, bool fastShape) {
    if (!(fastShape && ReadCommonTrackPoint(line))) ReadOther(line, fastShape);
  }
  // Hands on what is held back: the last batch of points and the last time.
  void Finish();

 private:
  // The common case, a point of the receiver's own shape in the current track (without a name)
  // after its first time: ",aaaaa,M,hhmmss.ss,A,,ddmmyy" after the position, at fixed places.
  // Its position is added and its time only kept, in fixed sizes. False for any other line.
  bool ReadCommonTrackPoint(std::string_view line) {
    const char* p = line.data();
    if (!(commonTrack_ && line.size() >= 59 && p[5] == 'T' && CommasOfCommonTrackPoint(p) &&
          (line.size() == 59 || p[59] == '*'))) {
      return false;
    }
    AddFixedPosition(p);
    std::memcpy(lastTail_.data(), p + 40, 16);
    std::memcpy(lastTail_.data() + 3, p + 43, 16);
    lastInTail_ = true;
    return true;
  }
  // Whether the commas after the position are those of the common case: at 31, 37, 39, 49, 51
  // and 52 of a line of at least 59 bytes.
  static bool CommasOfCommonTrackPoint(const char* p) {
#if defined(__SSE2__)
    // One comparison of the 16 bytes from 37 (to 52), the bits of 37, 39, 49, 51 and 52.
    constexpr int kCommas = 1 << 0 | 1 << 2 | 1 << 12 | 1 << 14 | 1 << 15;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 37));
    const int commas = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')));
    return p[31] == ',' && (commas & kCommas) == kCommas;
#else
    return (p[31] == ',') & (p[37] == ',') & (p[39] == ',') & (p[49] == ',') & (p[51] == ',') &
           (p[52] == ',');
#endif
  }
  // The degrees of a field of the fast shape, DD(D)MM.mmm at `at` with `kDegreeDigits` digits of
  // degrees: the thousandths of a minute it holds over 60000, negative when `away` (S or W).
  template <int kDegreeDigits>
  static double FixedDegrees(const char* at, bool away) {
    int thousandths = 0;  // of a minute
    for (int i = 0; i < kDegreeDigits; ++i) thousandths = thousandths * 10 + (at[i] - '0');
    const char* minutes = at + kDegreeDigits;
    thousandths = thousandths * 60000 + (minutes[0] - '0') * 10000 + (minutes[1] - '0') * 1000 +
                  (minutes[3] - '0') * 100 + (minutes[4] - '0') * 10 + (minutes[5] - '0');
    const double degrees = thousandths * (1 / 60000.0);
    return away ? -degrees : degrees;
  }
  // Both fields of the fast shape, as FixedDegrees reads them (the same thousandths of a minute,
  // over 60000, so the same doubles), added as a point.
  void AddFixedPosition(const char* p) {
#if defined(__SSE2__)
    // DDMM.mmm of the latitude (from 9) and of the longitude's last two digits of degrees (from
    // 21) as 16-bit numbers; each pair of them weighted and summed, less the pair's weights times
    // '0': DD, MM, m00 and mm. The longitude's hundreds of degrees are added at the end, where
    // the sum has 32 bits.
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_setr_epi16(10, 1, 10, 1, 0, 100, 10, 1);
    const __m128i zeros = _mm_setr_epi32(11 * '0', 11 * '0', 100 * '0', 11 * '0');
    const auto pairs = [&](__m128i text) {
      return _mm_sub_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(text, zero), weights), zeros);
    };
    // The 16 bytes from 9 (the latitude's field and its hemisphere at 18) and from 15 (the
    // longitude's last digits from 21 and its hemisphere at 30).
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 9));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 15));
    // Minutes (DD x 60 + MM) and thousandths (m00 + mm) of each, at most 6039 and 999, then
    // minutes x 1000 + thousandths of each.
    const __m128i parts =
        _mm_madd_epi16(_mm_packs_epi32(pairs(first), pairs(_mm_srli_si128(second, 6))),
                       _mm_setr_epi16(60, 1, 1, 1, 60, 1, 1, 1));
    __m128i thousandths = _mm_madd_epi16(_mm_packs_epi32(parts, parts),
                                         _mm_setr_epi16(1000, 1, 1000, 1, 1000, 1, 1000, 1));
    thousandths =
        _mm_add_epi32(thousandths, _mm_slli_si128(_mm_cvtsi32_si128((p[20] - '0') * 6000000), 4));
    const __m128d degrees = _mm_mul_pd(_mm_cvtepi32_pd(thousandths), _mm_set1_pd(1 / 60000.0));
    // The signs: S at 18 moved to the top byte of the latitude's lane, W at 30 already at the
    // longitude's (the bytes beside them there are digits of the fields).
    const __m128i away =
        _mm_and_si128(_mm_or_si128(_mm_srli_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8('S')), 2),
                                   _mm_cmpeq_epi8(second, _mm_set1_epi8('W'))),
                      _mm_set_epi64x(std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::min()));
    // The count read once: the store may alias it, as far as the compiler knows.
    const std::size_t batched = batched_;
    _mm_storeu_pd(&batch_[batched].latitude, _mm_xor_pd(degrees, _mm_castsi128_pd(away)));
    batched_ = batched + 1;
    if (batched + 1 == batch_.size()) HandOn();
#else
    Add(FixedDegrees<2>(p + 9, p[18] == 'S'), FixedDegrees<3>(p + 20, p[30] == 'W'));
#endif
  }
  void ReadOther(std::string_view line, bool fastShape);
  void ReadFast(std::string_view line);
  void ReadGeneral(std::string_view line);
  void Add(double latitude, double longitude) {
    batch_[batched_++] = {latitude, longitude};
    if (batched_ == batch_.size()) HandOn();
  }
  void HandOn();
  void BeginWaypoints();
  void BeginTrack(std::string_view name);
  void AddTrackTime(std::string_view time, std::string_view date);
  // Sets commonTrack_ from what it stands for.
  void SetCommonTrack() {
    commonTrack_ = inTrack_ && trackName_.empty() && firstTimeGiven_ && !routeFile_;
  }

  PointSink& sink_;
  bool routeFile_;
  bool inWaypoints_ = false;
  bool inTrack_ = false;
  std::string trackName_;
  bool firstTimeGiven_ = false;
  std::array<char, 16> lastTime_{};
  std::array<char, 8> lastDate_{};
  std::uint8_t lastTimeSize_ = 0, lastDateSize_ = 0;
  // Or the last time is a common point's: its line from the time on, "hhmmss.ss,A,,ddmmyy", the
  // time at 0 and the date at 13, copied in two pieces of 16 bytes.
  std::array<char, 19> lastTail_{};
  bool lastInTail_ = false;
  // In the current track, without a name, after its first time, outside a route file: where the
  // common track point may come. Set wherever one of those changes.
  bool commonTrack_ = false;
  std::array<GeoPoint, 256> batch_;
  std::size_t batched_ = 0;
  bool inRoute_ = false;
  std::int64_t routeNumber_ = 0;
  ReceiverLineReader reader_;
  // A route file's waypoints by name, the first of each name: latitude and longitude.
  std::unordered_map<std::string, std::pair<double, double>> routeWaypoints_;
};

}  // namespace wayferry
