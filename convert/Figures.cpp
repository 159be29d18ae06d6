// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Lengths: a segment shorter than kShortLine degrees either way is measured flat, with the
// meridian and prime-vertical radii of WGS 84 at the segment's middle latitude (its error grows as
// the square of the segment's angle: below 4e-5 at one degree). The radii come from a fit at a
// nearby latitude and its first derivative, refitted when the middle latitude strays more than
// kScaleBand degrees from it (the fit's relative error is below (kScaleBand in radians)^2 / 2), so
// that a track costs no trigonometry per point. Longer segments take Lambert's formula for long
// lines on the ellipsoid (W. D. Lambert, "The distance between two widely separated points on the
// surface of the earth", J. Washington Academy of Sciences 32, 1942; within 2e-6 of GeographicLib's
// geodesics up to 120 degrees of arc). Its terms lose their precision towards the antipode, so
// lines longer than a third of a great circle are measured as two (SplitLength).
//
// Bounds in longitude are kept as the least and greatest longitude east of the first point's
// meridian, within 180 degrees of it either way, so that a path across the antimeridian gets one
// box across it (west > east) and the check of each point is two comparisons without a branch.
//
// The outline keeps a point of a track only when it lies more than the tolerance from the last
// point kept, in degrees of latitude and of longitude scaled by the local cosine; the tolerance
// follows the bounds so far (1 / kOutlineCells of their larger extent) and doubles, with every
// kept point thinned again, when the outline fills up, until it is half full.
#include "convert/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "convert/TextPrims.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace wayferry {
namespace {

constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kEccentricitySquared = kFlattening * (2 - kFlattening);
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

constexpr double kShortLine = 1.0;   // degrees
constexpr double kScaleBand = 0.05;  // degrees

// Seconds of the civil day count (days since 1970-01-01) of a proleptic Gregorian date
// (H. Hinnant, "chrono-Compatible Low-Level Date Algorithms", days_from_civil).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
  std::int64_t year;
  int month, day;
};

// The inverse of DaysFromCivil (civil_from_days of the same paper).
CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The two digits at text[at] and text[at + 1], which the caller has checked.
int TwoDigits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsDigit);
}

void AppendTwoDigits(std::string& out, std::int64_t value) {
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

// The number of significant decimals of a fraction of nanoseconds.
int FractionDigits(std::int32_t nanoseconds) {
  if (nanoseconds == 0) return 0;
  int digits = 9;
  while (nanoseconds % 10 == 0) {
    nanoseconds /= 10;
    --digits;
  }
  return digits;
}

// The text cut to at most `bytes` bytes, not within a UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// x, y, z of a point on the unit sphere from a latitude and longitude in radians.
struct Vector {
  double x, y, z;
};

Vector UnitVector(double latitude, double longitude) {
  return {std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude),
          std::sin(latitude)};
}

double Dot(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Norm(const Vector& a) {
  return std::sqrt(Dot(a, a));
}

Vector Combination(const Vector& a, double ka, const Vector& b, double kb) {
  return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
}

Vector Normalized(const Vector& a) {
  return Combination(a, 1 / Norm(a), a, 0);
}

double LambertLength(const Vector& from, const Vector& to);

// A line longer than a third of a great circle, as two: through the point of the great circle
// that bisects it (the points as far from one end as from the other on the auxiliary sphere)
// that makes the shortest pair. Up to 170 degrees that is the middle of the great-circle arc;
// nearer the antipode the geodesic turns towards a pole, so the bisector is searched: eight
// points round it, then a golden-section search about the best.
double SplitLength(const Vector& from, const Vector& to, double sigma) {
  const Vector across = Normalized(Combination(from, 1, to, -1));
  Vector middle = Combination(from, 1, to, 1);
  if (Norm(middle) < 1e-9)
    middle = Cross(from, std::abs(from.z) < 0.9 ? Vector{0, 0, 1} : Vector{1, 0, 0});
  middle = Normalized(middle);
  const Vector side = Cross(across, middle);
  const auto through = [&](double angle) {
    const Vector point = Combination(middle, std::cos(angle), side, std::sin(angle));
    return LambertLength(from, point) + LambertLength(point, to);
  };
  if (sigma <= 170 * kRadiansPerDegree) return through(0);
  constexpr double kStep = std::numbers::pi / 4;
  double best = 0, shortest = through(0);
  for (int i = 1; i < 8; ++i) {
    const double length = through(i * kStep);
    if (length < shortest) {
      shortest = length;
      best = i * kStep;
    }
  }
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double low = best - kStep, high = best + kStep;
  double a = high - ratio * (high - low), b = low + ratio * (high - low);
  double lengthA = through(a), lengthB = through(b);
  for (int i = 0; i < 20; ++i) {
    if (lengthA < lengthB) {
      high = b;
      b = a;
      lengthB = lengthA;
      a = high - ratio * (high - low);
      lengthA = through(a);
    } else {
      low = a;
      a = b;
      lengthA = lengthB;
      b = low + ratio * (high - low);
      lengthB = through(b);
    }
  }
  return std::min({shortest, lengthA, lengthB});
}

// Lambert's formula between two points of the auxiliary sphere (unit vectors at their reduced
// latitudes), in metres.
double LambertLength(const Vector& from, const Vector& to) {
  const double sigma = std::atan2(Norm(Cross(from, to)), Dot(from, to));
  if (sigma > 2 * std::numbers::pi / 3) return SplitLength(from, to, sigma);
  if (sigma == 0) return 0;
  const double beta1 = std::asin(std::clamp(from.z, -1.0, 1.0));
  const double beta2 = std::asin(std::clamp(to.z, -1.0, 1.0));
  const double p = (beta1 + beta2) / 2, q = (beta2 - beta1) / 2;
  const double sinP = std::sin(p), cosP = std::cos(p), sinQ = std::sin(q), cosQ = std::cos(q);
  const double halfCos = std::cos(sigma / 2), halfSin = std::sin(sigma / 2);
  const double x = (sigma - std::sin(sigma)) * sinP * sinP * cosQ * cosQ / (halfCos * halfCos);
  const double y = (sigma + std::sin(sigma)) * cosP * cosP * sinQ * sinQ / (halfSin * halfSin);
  return kSemiMajorAxis * (sigma - kFlattening / 2 * (x + y));
}

// How a distance is written: whole metres, kilometres with one decimal, or whole kilometres.
struct DistanceUnit {
  double metres;
  int decimals;
  std::string_view name;
};

DistanceUnit UnitFor(double metres) {
  if (metres < 999.5) return {1, 0, " m"};
  if (metres < 99950) return {1000, 1, " km"};
  return {1000, 0, " km"};
}

void AppendCount(std::string& out, std::uint64_t count, std::string_view one,
                 std::string_view many) {
  AppendFixedText(out, static_cast<double>(count), 0);
  out += ' ';
  out += count == 1 ? one : many;
}

}  // namespace

double LongitudeSpan(const GeoBounds& bounds) {
  return bounds.west <= bounds.east ? bounds.east - bounds.west : bounds.east - bounds.west + 360;
}

std::optional<KeptTime> ReceiverTime(std::string_view hhmmss, std::string_view ddmmyy) {
  if (hhmmss.size() < 6 || ddmmyy.size() != 6 || !AllDigits(hhmmss.substr(0, 6)) ||
      !AllDigits(ddmmyy)) {
    return std::nullopt;
  }
  const std::string_view fraction = hhmmss.substr(std::min<std::size_t>(7, hhmmss.size()));
  if (hhmmss.size() > 6 && (hhmmss[6] != '.' || fraction.size() > 9 || !AllDigits(fraction))) {
    return std::nullopt;
  }
  const int hour = TwoDigits(hhmmss, 0), minute = TwoDigits(hhmmss, 2);
  const int second = TwoDigits(hhmmss, 4);
  const int day = TwoDigits(ddmmyy, 0), month = TwoDigits(ddmmyy, 2), yy = TwoDigits(ddmmyy, 4);
  const int year = yy >= 80 ? 1900 + yy : 2000 + yy;
  if (hour > 23 || minute > 59 || second > 59 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  KeptTime kept;
  kept.time.seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  kept.fractionDigits = static_cast<int>(fraction.size());
  std::int32_t nanoseconds = 0;
  for (std::size_t i = 0; i < 9; ++i) {
    nanoseconds = nanoseconds * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  }
  kept.time.nanoseconds = nanoseconds;
  return kept;
}

namespace {

// Degrees east of the meridian, above -180 up to 180, of a longitude of -180 to 180.
double EastOfMeridian(double longitude, double meridian) {
  const double east = longitude - meridian;
  return east > 180 ? east - 360 : east <= -180 ? east + 360 : east;
}

// What the batch loops of Figures::AddPoints test each point against, and the sums they carry
// from one loop to the next: the figures' own, read before and written back after.
struct CommonRun {
  double meridian, band, xScale, xSlope, yScale, ySlope;
  bool drawing;
  double keptLatitude, keptLongitude, latitudeTolerance, longitudeTolerance;
  double latitudeBefore, longitudeBefore, south, north, west, east, length;
};

#if defined(__SSE2__)
// Writes back what a loop carried in registers: the last point, the bounds (latitude and the
// longitude as it is, in the lanes of `low` and `high`) and the length.
void Settle(CommonRun& run, __m128d before, __m128d low, __m128d high, __m128d sum) {
  run.length = _mm_cvtsd_f64(sum);
  run.latitudeBefore = _mm_cvtsd_f64(before);
  run.longitudeBefore = _mm_cvtsd_f64(_mm_unpackhi_pd(before, before));
  run.south = _mm_cvtsd_f64(low);
  run.west = std::min(run.west, _mm_cvtsd_f64(_mm_unpackhi_pd(low, low)) - run.meridian);
  run.north = _mm_cvtsd_f64(high);
  run.east = std::max(run.east, _mm_cvtsd_f64(_mm_unpackhi_pd(high, high)) - run.meridian);
}
#endif

// Up to `count` points while each is common, one at a time; the number taken. The sums are
// AddOne's, operation for operation.
std::size_t CommonPoints(CommonRun& run, const GeoPoint* points, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // A point's latitude and longitude side by side in one register: each lane takes the
  // operations of the scalar loop below, in the same order, so the sums are equal. Longitudes
  // within 179 degrees of the first point's meridian lie east of it by their difference without
  // going round, so the loop keeps the least and greatest longitude as they are and the bounds
  // take them less the meridian after it: subtracting one number keeps the order of any others,
  // so the bounds are those of each point's difference.
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFF'FFFF'FFFF'FFFF));
  const __m128d lowest = _mm_set_pd(std::max(-180.0, run.meridian - 179), -90);
  const __m128d highest = _mm_set_pd(std::min(180.0, run.meridian + 179), 90);
  const __m128d shortLine = _mm_set1_pd(kShortLine);
  const __m128d half = _mm_set1_pd(0.5);
  const __m128d bandLatitude = _mm_set_pd(0, run.band);
  const __m128d bandWidth = _mm_set_pd(kInfinity, kScaleBand);
  const __m128d kept = _mm_set_pd(run.keptLongitude, run.keptLatitude);
  const __m128d tolerance = _mm_set_pd(run.longitudeTolerance, run.latitudeTolerance);
  const __m128d anyWhere = run.drawing ? _mm_setzero_pd() : _mm_castsi128_pd(_mm_set1_epi32(-1));
  const __m128d scale = _mm_set_pd(run.xScale, run.yScale);
  const __m128d slope = _mm_set_pd(run.xSlope, run.ySlope);
  __m128d before = _mm_set_pd(run.longitudeBefore, run.latitudeBefore);
  __m128d low = _mm_set_pd(kInfinity, run.south), high = _mm_set_pd(-kInfinity, run.north);
  __m128d sum = _mm_set_sd(run.length);
  for (; i < count; ++i) {
    const __m128d point = _mm_loadu_pd(&points[i].latitude);
    const __m128d d = _mm_sub_pd(point, before);
    // The middle latitude's offset from the band's (in the latitude's lane).
    const __m128d offset = _mm_sub_pd(_mm_add_pd(before, _mm_mul_pd(half, d)), bandLatitude);
    const __m128d placed = _mm_and_pd(_mm_cmpge_pd(point, lowest), _mm_cmple_pd(point, highest));
    const __m128d brief = _mm_cmple_pd(_mm_and_pd(d, magnitude), shortLine);
    const __m128d inBand = _mm_cmple_pd(_mm_and_pd(offset, magnitude), bandWidth);
    const __m128d near = _mm_or_pd(
        _mm_cmple_pd(_mm_and_pd(_mm_sub_pd(point, kept), magnitude), tolerance), anyWhere);
    if (_mm_movemask_pd(_mm_and_pd(_mm_and_pd(placed, brief), _mm_and_pd(inBand, near))) != 3) {
      break;
    }
    low = _mm_min_pd(point, low);
    high = _mm_max_pd(point, high);
    const __m128d metres =
        _mm_mul_pd(_mm_add_pd(scale, _mm_mul_pd(slope, _mm_unpacklo_pd(offset, offset))), d);
    const __m128d squares = _mm_mul_pd(metres, metres);
    const __m128d square = _mm_add_sd(_mm_unpackhi_pd(squares, squares), squares);
    sum = _mm_add_sd(sum, _mm_sqrt_sd(square, square));
    before = point;
  }
  Settle(run, before, low, high, sum);
#else
  double south = run.south, north = run.north, west = run.west, east = run.east;
  double latitudeBefore = run.latitudeBefore, longitudeBefore = run.longitudeBefore;
  double length = run.length;
  for (; i < count; ++i) {
    const double latitude = points[i].latitude, longitude = points[i].longitude;
    const double dLatitude = latitude - latitudeBefore;
    const double dLongitude = longitude - longitudeBefore;
    const double offset = latitudeBefore + 0.5 * dLatitude - run.band;
    // One test of all (a not-a-number fails each comparison, and so the test).
    const bool common =
        (std::abs(latitude) <= 90) & (std::abs(longitude) <= 180) &
        (std::abs(dLatitude) <= kShortLine) & (std::abs(dLongitude) <= kShortLine) &
        (std::abs(offset) <= kScaleBand) &
        ((!run.drawing) | ((std::abs(latitude - run.keptLatitude) <= run.latitudeTolerance) &
                           (std::abs(longitude - run.keptLongitude) <= run.longitudeTolerance)));
    if (!common) break;
    south = std::min(south, latitude);
    north = std::max(north, latitude);
    const double eastward = EastOfMeridian(longitude, run.meridian);
    west = std::min(west, eastward);
    east = std::max(east, eastward);
    const double dx = (run.xScale + run.xSlope * offset) * dLongitude;
    const double dy = (run.yScale + run.ySlope * offset) * dLatitude;
    length += std::sqrt(dx * dx + dy * dy);
    latitudeBefore = latitude;
    longitudeBefore = longitude;
  }
  run.south = south;
  run.north = north;
  run.west = west;
  run.east = east;
  run.latitudeBefore = latitudeBefore;
  run.longitudeBefore = longitudeBefore;
  run.length = length;
#endif
  return i;
}

#if defined(__x86_64__) && defined(__GNUC__)
// CommonPoints two points at a time, in the four lanes of AVX registers: the first point's
// latitude and longitude, the second's. Each lane takes the same operations as a lane of
// CommonPoints (AVX2 brings no fused multiply-add, so none is formed), the bounds take the two
// points in their order and the length their segments in theirs, so the sums are equal. Stops
// before a pair whose either point is not common, and before a last point alone; the number
// taken.
__attribute__((target("avx2"))) std::size_t CommonPairs(CommonRun& run, const GeoPoint* points,
                                                        std::size_t count) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const double lowestLongitude = std::max(-180.0, run.meridian - 179);
  const double highestLongitude = std::min(180.0, run.meridian + 179);
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFF'FFFF'FFFF'FFFF));
  const __m256d lowest = _mm256_setr_pd(-90, lowestLongitude, -90, lowestLongitude);
  const __m256d highest = _mm256_setr_pd(90, highestLongitude, 90, highestLongitude);
  const __m256d shortLine = _mm256_set1_pd(kShortLine);
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d bandLatitude = _mm256_setr_pd(run.band, 0, run.band, 0);
  const __m256d bandWidth = _mm256_setr_pd(kScaleBand, kInfinity, kScaleBand, kInfinity);
  const __m256d kept =
      _mm256_setr_pd(run.keptLatitude, run.keptLongitude, run.keptLatitude, run.keptLongitude);
  const __m256d tolerance = _mm256_setr_pd(run.latitudeTolerance, run.longitudeTolerance,
                                           run.latitudeTolerance, run.longitudeTolerance);
  const __m256d anyWhere =
      run.drawing ? _mm256_setzero_pd() : _mm256_castsi256_pd(_mm256_set1_epi32(-1));
  const __m256d scale = _mm256_setr_pd(run.yScale, run.xScale, run.yScale, run.xScale);
  const __m256d slope = _mm256_setr_pd(run.ySlope, run.xSlope, run.ySlope, run.xSlope);
  __m128d before = _mm_setr_pd(run.latitudeBefore, run.longitudeBefore);
  __m128d low = _mm_setr_pd(run.south, kInfinity), high = _mm_setr_pd(run.north, -kInfinity);
  __m128d sum = _mm_set_sd(run.length);
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m256d pair = _mm256_loadu_pd(&points[i].latitude);
    const __m128d first = _mm256_castpd256_pd128(pair);
    const __m128d second = _mm256_extractf128_pd(pair, 1);
    const __m256d previous = _mm256_insertf128_pd(_mm256_castpd128_pd256(before), first, 1);
    const __m256d d = _mm256_sub_pd(pair, previous);
    const __m256d offset =
        _mm256_sub_pd(_mm256_add_pd(previous, _mm256_mul_pd(half, d)), bandLatitude);
    const __m256d placed = _mm256_and_pd(_mm256_cmp_pd(pair, lowest, _CMP_GE_OQ),
                                         _mm256_cmp_pd(pair, highest, _CMP_LE_OQ));
    const __m256d brief = _mm256_cmp_pd(_mm256_and_pd(d, magnitude), shortLine, _CMP_LE_OQ);
    const __m256d inBand = _mm256_cmp_pd(_mm256_and_pd(offset, magnitude), bandWidth, _CMP_LE_OQ);
    const __m256d near = _mm256_or_pd(
        _mm256_cmp_pd(_mm256_and_pd(_mm256_sub_pd(pair, kept), magnitude), tolerance, _CMP_LE_OQ),
        anyWhere);
    if (_mm256_movemask_pd(
            _mm256_and_pd(_mm256_and_pd(placed, brief), _mm256_and_pd(inBand, near))) != 15) {
      break;
    }
    low = _mm_min_pd(second, _mm_min_pd(first, low));
    high = _mm_max_pd(second, _mm_max_pd(first, high));
    const __m256d metres =
        _mm256_mul_pd(_mm256_add_pd(scale, _mm256_mul_pd(slope, _mm256_movedup_pd(offset))), d);
    const __m256d squares = _mm256_mul_pd(metres, metres);
    // Each point's two squares added (in either order: addition commutes), side by side, and
    // their roots.
    const __m256d square = _mm256_hadd_pd(squares, squares);
    const __m128d roots = _mm_sqrt_pd(_mm256_castpd256_pd128(_mm256_permute4x64_pd(square, 0x08)));
    sum = _mm_add_sd(sum, roots);
    sum = _mm_add_sd(sum, _mm_unpackhi_pd(roots, roots));
    before = second;
  }
  Settle(run, before, low, high, sum);
  return i;
}

// Set before main, so the processor's features are read first here.
const bool kCommonPairs = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#else
std::size_t CommonPairs(CommonRun&, const GeoPoint*, std::size_t) {
  return 0;
}
constexpr bool kCommonPairs = false;
#endif

}  // namespace

LocalScale LocalScaleAt(double latitude) {
  const double s = std::sin(latitude * kRadiansPerDegree);
  const double c = std::cos(latitude * kRadiansPerDegree);
  const double w = 1 - kEccentricitySquared * s * s;
  const double primeVertical = kSemiMajorAxis / std::sqrt(w);
  const double meridian = primeVertical * (1 - kEccentricitySquared) / w;
  return {meridian * kRadiansPerDegree, primeVertical * c * kRadiansPerDegree};
}

double LongLineLength(GeoPoint from, GeoPoint to) {
  const auto reduced = [](double latitude) {
    return std::atan((1 - kFlattening) * std::tan(latitude * kRadiansPerDegree));
  };
  // atan of tan at the poles gives +-pi/2 within rounding, which asin's clamp absorbs.
  return LambertLength(UnitVector(reduced(from.latitude), from.longitude * kRadiansPerDegree),
                       UnitVector(reduced(to.latitude), to.longitude * kRadiansPerDegree));
}

void Figures::BeginPath(PathKind kind, std::string_view name) {
  if (inPath_ && kind == kind_ && name == pathName_) return;
  inPath_ = true;
  points_[Index(kind_)] += pathPoints_;
  pathPoints_ = 0;
  lengths_[Index(kind_)] += length_ - pathLengthStart_;
  pathLengthStart_ = length_;
  kind_ = kind;
  pathName_.assign(name);
  ++paths_[Index(kind)];
  lines_ = kind != PathKind::kWaypoints;
  // No previous point: the first segment's differences are not numbers.
  previousLatitude_ = std::numeric_limits<double>::quiet_NaN();
  drawing_ = outline_.size() < kOutlinePathCap;
  if (drawing_) {
    outline_.push_back(
        {kind, std::string(CutAtCharacter(name, kOutlineNameBytes)), outlinePoints_.size(), 0});
  }
  // No point kept yet: the first is kept whatever the tolerance.
  keptLatitude_ = std::numeric_limits<double>::quiet_NaN();
  SetPathTolerance();
}

// The work of every point, in one function and mostly without branches: what is rare (a point
// off the earth, a long segment or a new latitude band, a point for the outline) is done
// elsewhere.
inline void Figures::AddOne(double latitude, double longitude) {
  ++pathPoints_;
  if (!(std::abs(latitude) <= 90 && std::abs(longitude) <= 180)) [[unlikely]] {
    if (!(latitude >= -90 && latitude <= 90) || !std::isfinite(longitude)) return;
    longitude = std::remainder(longitude, 360.0);
  }
  if (!placed_) [[unlikely]]
    PlaceFirst(latitude, longitude);
  south_ = std::min(south_, latitude);
  north_ = std::max(north_, latitude);
  const double east = EastOfMeridian(longitude, meridian_);
  westOfMeridian_ = std::min(westOfMeridian_, east);
  eastOfMeridian_ = std::max(eastOfMeridian_, east);
  if (lines_) {
    const double dLatitude = latitude - previousLatitude_;
    const double dLongitude = longitude - previousLongitude_;
    const double offset = previousLatitude_ + 0.5 * dLatitude - scaleLatitude_;
    // After a path's first point the differences are not numbers, and fail these too.
    if (std::abs(dLatitude) <= kShortLine && std::abs(dLongitude) <= kShortLine &&
        std::abs(offset) <= kScaleBand) [[likely]] {
      const double dx = (metresPerDegreeX_ + slopeX_ * offset) * dLongitude;
      const double dy = (metresPerDegreeY_ + slopeY_ * offset) * dLatitude;
      length_ += std::sqrt(dx * dx + dy * dy);
    } else {
      AddOtherSegment(latitude, longitude);
    }
    previousLatitude_ = latitude;
    previousLongitude_ = longitude;
  }
  // Across the antimeridian the difference in longitude is near 360, and the point is kept.
  if (drawing_ && !(std::abs(latitude - keptLatitude_) <= pathTolerance_ &&
                    std::abs(longitude - keptLongitude_) <= pathLongitudeTolerance_)) [[unlikely]] {
    KeepInOutline(latitude, longitude);
  }
}

void Figures::AddPoint(double latitude, double longitude) {
  AddOne(latitude, longitude);
}

// A batch: the points of a line that need nothing but the sums (on the earth, a short segment
// in the current latitude band, within the outline's tolerance of the point it kept last) run in
// a loop that holds the figures in registers (CommonPoints, and two at a time CommonPairs where
// the processor has AVX2); any other point takes AddOne, and the loops go on after it. The result
// is AddOne's for every point.
void Figures::AddPoints(std::span<const GeoPoint> points) {
  std::size_t i = 0;
  while (i < points.size()) {
    if (placed_ && lines_) {
      CommonRun run;
      run.meridian = meridian_;
      run.band = scaleLatitude_;
      run.xScale = metresPerDegreeX_;
      run.xSlope = slopeX_;
      run.yScale = metresPerDegreeY_;
      run.ySlope = slopeY_;
      run.drawing = drawing_;
      run.keptLatitude = keptLatitude_;
      run.keptLongitude = keptLongitude_;
      run.latitudeTolerance = pathTolerance_;
      run.longitudeTolerance = pathLongitudeTolerance_;
      run.latitudeBefore = previousLatitude_;
      run.longitudeBefore = previousLongitude_;
      run.south = south_;
      run.north = north_;
      run.west = westOfMeridian_;
      run.east = eastOfMeridian_;
      run.length = length_;
      const std::size_t from = i;
      for (;;) {
        if (kCommonPairs) i += CommonPairs(run, points.data() + i, points.size() - i);
        // Without pairs, every point the loop can take; with them, the one they left.
        const std::size_t single =
            kCommonPairs ? std::min<std::size_t>(1, points.size() - i) : points.size() - i;
        const std::size_t taken = CommonPoints(run, points.data() + i, single);
        i += taken;
        if (taken == 0 || taken < single || i == points.size()) break;
      }
      south_ = run.south;
      north_ = run.north;
      westOfMeridian_ = run.west;
      eastOfMeridian_ = run.east;
      previousLatitude_ = run.latitudeBefore;
      previousLongitude_ = run.longitudeBefore;
      length_ = run.length;
      pathPoints_ += i - from;
      if (i == points.size()) return;
    }
    AddOne(points[i].latitude, points[i].longitude);
    ++i;
  }
}

void Figures::PlaceFirst(double latitude, double longitude) {
  placed_ = true;
  meridian_ = longitude;
  RefitScale(latitude);
}

void Figures::UpdateTolerance() {
  const double extent = std::max(north_ - south_, (eastOfMeridian_ - westOfMeridian_) * cosine_);
  tolerance_ = std::max(tolerance_, extent / kOutlineCells);
  if (thinDots_) dotTolerance_ = tolerance_;
  SetPathTolerance();
}

void Figures::SetPathTolerance() {
  // Waypoints are thinned by their cells (TakeDotCell), lines by the distance from the point last
  // kept.
  pathTolerance_ = kind_ == PathKind::kTrack   ? tolerance_
                   : kind_ == PathKind::kRoute ? dotTolerance_
                                               : 0;
  // cosine_ is positive even at the poles (cos of pi / 2 in doubles is 6e-17).
  pathLongitudeTolerance_ = pathTolerance_ / cosine_;
}

void Figures::RefitScale(double latitude) {
  const double s = std::sin(latitude * kRadiansPerDegree);
  const double c = std::cos(latitude * kRadiansPerDegree);
  const double w = 1 - kEccentricitySquared * s * s;
  const LocalScale scale = LocalScaleAt(latitude);
  scaleLatitude_ = latitude;
  cosine_ = c;
  metresPerDegreeX_ = scale.metresPerDegreeLongitude;
  metresPerDegreeY_ = scale.metresPerDegreeLatitude;
  // d(N cos)/d(latitude) = N sin (e^2 cos^2 / w - 1); dM/d(latitude) = 3 M e^2 sin cos / w;
  // per degree of latitude.
  const double primeVertical = kSemiMajorAxis / std::sqrt(w);
  slopeX_ = primeVertical * s * (kEccentricitySquared * c * c / w - 1) * kRadiansPerDegree *
            kRadiansPerDegree;
  slopeY_ = 3 * metresPerDegreeY_ * kEccentricitySquared * s * c / w * kRadiansPerDegree;
  SetPathTolerance();
}

void Figures::AddOtherSegment(double latitude, double longitude) {
  if (std::isnan(previousLatitude_)) return;  // the path's first point
  const double dLatitude = latitude - previousLatitude_;
  double dLongitude = longitude - previousLongitude_;
  if (dLongitude > 180) {
    dLongitude -= 360;
  } else if (dLongitude < -180) {
    dLongitude += 360;
  }
  if (std::abs(dLatitude) <= kShortLine && std::abs(dLongitude) <= kShortLine) {
    const double middle = previousLatitude_ + 0.5 * dLatitude;
    if (!(std::abs(middle - scaleLatitude_) <= kScaleBand)) RefitScale(middle);
    const double offset = middle - scaleLatitude_;
    const double dx = (metresPerDegreeX_ + slopeX_ * offset) * dLongitude;
    const double dy = (metresPerDegreeY_ + slopeY_ * offset) * dLatitude;
    length_ += std::sqrt(dx * dx + dy * dy);
  } else {
    length_ += LongLineLength({previousLatitude_, previousLongitude_}, {latitude, longitude});
  }
}

void Figures::KeepInOutline(double latitude, double longitude) {
  // The tolerance follows the bounds here rather than at each point: it lags by a point kept.
  UpdateTolerance();
  if (std::abs(latitude - keptLatitude_) <= pathTolerance_ &&
      std::abs(longitude - keptLongitude_) <= pathLongitudeTolerance_) {
    return;
  }
  if (outlinePoints_.size() == kOutlinePointCap) {
    Coarsen();
    // The point may now lie within the coarser tolerance of the last one kept.
    if (std::abs(latitude - keptLatitude_) <= pathTolerance_ &&
        std::abs(longitude - keptLongitude_) <= pathLongitudeTolerance_) {
      return;
    }
  }
  if (kind_ == PathKind::kWaypoints && !dotCells_.empty() && !TakeDotCell({latitude, longitude})) {
    return;
  }
  outlinePoints_.push_back({latitude, longitude});
  ++outline_.back().count;
  keptLatitude_ = latitude;
  keptLongitude_ = longitude;
}

void Figures::Coarsen() {
  thinDots_ = true;
  // Each pass doubles the tolerance; once it exceeds the extent every line keeps only its first
  // point and the waypoints one in each of a few cells, fewer than half the cap.
  while (outlinePoints_.size() > kOutlinePointCap / 2 && std::isfinite(tolerance_)) {
    tolerance_ = tolerance_ > 0 ? 2 * tolerance_ : 1e-9;
    dotCells_.assign(2 * kOutlinePointCap, 0);
    dotCell_ = tolerance_;
    dotCellCosine_ = cosine_;
    std::size_t kept = 0;
    for (OutlinePath& path : outline_) {
      const std::size_t first = path.first, end = path.first + path.count;
      path.first = kept;
      for (std::size_t i = first; i < end; ++i) {
        const GeoPoint point = outlinePoints_[i];
        if (path.kind == PathKind::kWaypoints) {
          if (!TakeDotCell(point)) continue;
        } else if (kept > path.first) {
          const GeoPoint& last = outlinePoints_[kept - 1];
          const double dx = std::abs(std::remainder(point.longitude - last.longitude, 360.0));
          if (std::abs(point.latitude - last.latitude) <= tolerance_ &&
              dx * cosine_ <= tolerance_) {
            continue;
          }
        }
        outlinePoints_[kept++] = point;
      }
      path.count = kept - path.first;
    }
    outlinePoints_.resize(kept);
  }
  dotTolerance_ = tolerance_;
  SetPathTolerance();
  const OutlinePath& current = outline_.back();
  if (current.count > 0) {
    keptLatitude_ = outlinePoints_[current.first + current.count - 1].latitude;
    keptLongitude_ = outlinePoints_[current.first + current.count - 1].longitude;
  }
}

bool Figures::TakeDotCell(GeoPoint point) {
  // The cell's row and column hashed, in a table of twice the points it can hold (so at most half
  // full); two cells with one hash, a chance of one in 2^63, would share a dot.
  const auto row = static_cast<std::int64_t>(std::floor(point.latitude / dotCell_));
  const auto column =
      static_cast<std::int64_t>(std::floor(point.longitude * dotCellCosine_ / dotCell_));
  std::uint64_t hash = static_cast<std::uint64_t>(row) * 0x9E3779B97F4A7C15u +
                       static_cast<std::uint64_t>(column) * 0xC2B2AE3D27D4EB4Fu;
  hash ^= hash >> 29;
  const std::uint64_t key = hash | 1;
  const std::size_t mask = dotCells_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    if (dotCells_[slot] == key) return false;
    if (dotCells_[slot] == 0) {
      dotCells_[slot] = key;
      return true;
    }
  }
}

void Figures::AddReceiverTime(std::string_view hhmmss, std::string_view ddmmyy) {
  if (!first_) [[unlikely]]
    first_ = ReceiverTime(hhmmss, ddmmyy);
  lastIsText_ = true;
  if (hhmmss.size() > lastClock_.size() || ddmmyy.size() != lastDate_.size()) [[unlikely]] {
    lastClockSize_ = 0;  // not a time: LastTime gives nothing
    return;
  }
  CopySmall(lastClock_.data(), hhmmss);
  std::memcpy(lastDate_.data(), ddmmyy.data(), lastDate_.size());
  lastClockSize_ = static_cast<std::uint8_t>(hhmmss.size());
}

void Figures::AddTime(const UtcTime& time) {
  static const std::int64_t kEarliest = DaysFromCivil(0, 1, 1) * 86400;
  static const std::int64_t kLatest = DaysFromCivil(10000, 1, 1) * 86400 - 1;
  lastIsText_ = false;
  lastRead_.reset();
  if (time.seconds < kEarliest || time.seconds > kLatest || time.nanoseconds < 0 ||
      time.nanoseconds > 999999999) {
    return;
  }
  lastRead_ = KeptTime{time, FractionDigits(time.nanoseconds)};
  if (!first_) first_ = lastRead_;
}

std::optional<GeoBounds> Figures::Bounds() const {
  if (!placed_) return std::nullopt;
  // West in -180 to 180 exclusive of 180, east exclusive of -180: -180 and 180 are one meridian,
  // and a box that ends on it is written to end at 180 (or begin at -180).
  const auto turned = [](double longitude, double from) {
    while (longitude >= from + 360) longitude -= 360;
    while (longitude < from) longitude += 360;
    return longitude;
  };
  const double west = turned(meridian_ + westOfMeridian_, -180);
  double east = turned(meridian_ + eastOfMeridian_, -180);
  if (east == -180 && eastOfMeridian_ > westOfMeridian_) east = 180;
  return GeoBounds{south_, north_, west, east};
}

std::optional<KeptTime> Figures::LastTime() const {
  if (!lastIsText_) return lastRead_;
  return ReceiverTime(std::string_view(lastClock_.data(), lastClockSize_),
                      std::string_view(lastDate_.data(), lastDate_.size()));
}

std::optional<double> Figures::DurationSeconds() const {
  const std::optional<KeptTime> last = LastTime();
  if (!first_ || !last) return std::nullopt;
  const double seconds =
      static_cast<double>(last->time.seconds - first_->time.seconds) +
      static_cast<double>(last->time.nanoseconds - first_->time.nanoseconds) * 1e-9;
  if (seconds < 0) return std::nullopt;
  return seconds;
}

std::size_t Figures::OutlineBytes() const {
  std::size_t bytes = outlinePoints_.capacity() * sizeof(GeoPoint) +
                      outline_.capacity() * sizeof(OutlinePath) +
                      dotCells_.capacity() * sizeof(std::uint64_t);
  for (const OutlinePath& path : outline_) {
    // Names longer than the string's own buffer live on the heap.
    if (path.name.capacity() > std::string().capacity()) bytes += path.name.capacity() + 1;
  }
  return bytes;
}

std::string DistanceText(double metres) {
  const DistanceUnit unit = UnitFor(metres);
  std::string text = FixedText(metres / unit.metres, unit.decimals);
  text += unit.name;
  return text;
}

std::string DurationText(double seconds) {
  // Rounded half away from zero, as every number the program writes.
  const std::int64_t minutes = std::llround(seconds / 60);
  std::string text;
  if (minutes >= 60) {
    AppendFixedText(text, static_cast<double>(minutes / 60), 0);
    text += " h ";
    AppendTwoDigits(text, minutes % 60);
  } else {
    AppendFixedText(text, static_cast<double>(minutes), 0);
  }
  text += " min";
  return text;
}

std::string IsoTimeText(const KeptTime& kept) {
  const std::int64_t days =
      (kept.time.seconds >= 0 ? kept.time.seconds : kept.time.seconds - 86399) / 86400;
  const std::int64_t second = kept.time.seconds - days * 86400;
  const CivilDate date = CivilFromDays(days);
  std::string text;
  AppendTwoDigits(text, date.year / 100);
  AppendTwoDigits(text, date.year % 100);
  text += '-';
  AppendTwoDigits(text, date.month);
  text += '-';
  AppendTwoDigits(text, date.day);
  text += 'T';
  AppendTwoDigits(text, second / 3600);
  text += ':';
  AppendTwoDigits(text, second / 60 % 60);
  text += ':';
  AppendTwoDigits(text, second % 60);
  if (kept.fractionDigits > 0) {
    text += '.';
    std::int32_t fraction = kept.time.nanoseconds;
    std::array<char, 9> digits{};
    for (int i = 8; i >= 0; --i) {
      digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    text.append(digits.data(), static_cast<std::size_t>(std::min(kept.fractionDigits, 9)));
  }
  text += 'Z';
  return text;
}

std::string EscapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto escape = [&out](unsigned char byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 15];
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) {
        escape(lead);
      } else {
        out += static_cast<char>(lead);
      }
      ++i;
      continue;
    }
    // The length of the character and the range of its second byte, which rules out overlong
    // forms, surrogates and code points beyond U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = k == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
    }
    // C1 control characters: U+0080 to U+009F, written C2 80 to C2 9F.
    const bool control = valid && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (!valid) {
      escape(lead);
      ++i;
    } else if (control) {
      escape(lead);
      escape(static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string ScaleText(double metres) {
  std::string text = metres < 1000 ? FixedText(metres, 0) : FixedText(metres / 1000, 0);
  text += metres < 1000 ? " m" : " km";
  return text;
}

double RoundLength(double metres) {
  if (!(metres >= 1)) return 0;
  double power = 1;
  while (power * 10 <= metres) power *= 10;
  for (const double step : {5.0, 2.0}) {
    if (step * power <= metres) return step * power;
  }
  return power;
}

std::string ScreenLine(const Figures& figures) {
  std::string line;
  if (figures.Paths(PathKind::kRoute) > 0) {
    AppendCount(line, figures.Paths(PathKind::kRoute), "route", "routes");
    line += ", ";
    line += DistanceText(figures.LengthMetres(PathKind::kRoute));
  } else if (figures.Points(PathKind::kTrack) > 0) {
    line += DistanceText(figures.LengthMetres(PathKind::kTrack));
    if (const std::optional<double> seconds = figures.DurationSeconds()) {
      line += ", ";
      line += DurationText(*seconds);
    }
  } else if (figures.Points(PathKind::kWaypoints) > 0) {
    AppendCount(line, figures.Points(PathKind::kWaypoints), "waypoint", "waypoints");
    if (const std::optional<GeoBounds> bounds = figures.Bounds()) {
      const double middle = (bounds->south + bounds->north) / 2;
      const double width = LongitudeSpan(*bounds) * LocalScaleAt(middle).metresPerDegreeLongitude;
      const double height =
          LongLineLength({bounds->south, bounds->west}, {bounds->north, bounds->west});
      const double larger = std::max(width, height);
      if (larger >= 0.5) {
        const DistanceUnit unit = UnitFor(larger);
        line += ", ";
        AppendFixedText(line, width / unit.metres, unit.decimals);
        line += " \xD7 ";
        AppendFixedText(line, height / unit.metres, unit.decimals);
        line += unit.name;
      }
    }
  }
  return line;
}

std::string InfoLine(std::string_view file, const Figures& figures) {
  std::string line = EscapedText(file);
  line += ": ";
  AppendCount(line, figures.Points(), "point", "points");
  if (figures.Points(PathKind::kTrack) + figures.Points(PathKind::kRoute) > 0) {
    line += ", ";
    AppendFixedText(line, figures.LengthMetres() / 1000, 1);
    line += " km";
  }
  if (const std::optional<KeptTime> first = figures.FirstTime()) {
    line += ", from ";
    line += IsoTimeText(*first);
    if (const std::optional<KeptTime> last = figures.LastTime()) {
      line += " to ";
      line += IsoTimeText(*last);
    }
  }
  if (const std::optional<GeoBounds> bounds = figures.Bounds()) {
    const auto appendRange = [&line](double from, double to) {
      line += ", ";
      AppendFixedText(line, from, 5);
      line += "..";
      AppendFixedText(line, to, 5);
    };
    appendRange(bounds->south, bounds->north);
    appendRange(bounds->west, bounds->east);
  }
  return line;
}

}  // namespace wayferry
