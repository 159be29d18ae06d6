// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Lengths: a segment shorter than kShortLine degrees either way is measured flat, with the
// meridian and prime-vertical radii of WGS 84 at the segment's middle latitude (its error grows as
// the square of the segment's angle: below 4e-5 at one degree). The radii come from a fit at a
// nearby latitude and its first derivative (FitScaleAt), refitted when the middle latitude strays
// more than kScaleBand degrees from it, so that a track costs no trigonometry per point. Longer
// segments are measured as long lines (LongLineLength).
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
#include <limits>

#include "convert/Geodesy.h"
#include "convert/TimeText.h"

namespace wayferry {
namespace {

constexpr double kShortLine = 1.0;   // degrees
constexpr double kScaleBand = 0.05;  // degrees

// The text cut to at most `bytes` bytes, not within a UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Degrees east of the meridian, above -180 up to 180, of a longitude of -180 to 180.
double EastOfMeridian(double longitude, double meridian) {
  const double east = longitude - meridian;
  return east > 180 ? east - 360 : east <= -180 ? east + 360 : east;
}

}  // namespace

double LongitudeSpan(const GeoBounds& bounds) {
  return bounds.west <= bounds.east ? bounds.east - bounds.west : bounds.east - bounds.west + 360;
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

// The same step for each point, without a call through the sink's interface for each.
void Figures::AddPoints(std::span<const GeoPoint> points) {
  for (const GeoPoint& point : points) AddOne(point.latitude, point.longitude);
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
  const ScaleFit fit = FitScaleAt(latitude);
  scaleLatitude_ = latitude;
  cosine_ = fit.cosine;
  metresPerDegreeX_ = fit.scale.metresPerDegreeLongitude;
  metresPerDegreeY_ = fit.scale.metresPerDegreeLatitude;
  slopeX_ = fit.longitudeSlope;
  slopeY_ = fit.latitudeSlope;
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

void Figures::AddTime(const std::optional<KeptTime>& time) {
  last_.reset();
  if (!time || !IsWritableTime(*time)) return;
  last_ = time;
  if (!first_) first_ = time;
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

std::optional<double> Figures::DurationSeconds() const {
  if (!first_ || !last_) return std::nullopt;
  const double seconds =
      static_cast<double>(last_->time.seconds - first_->time.seconds) +
      static_cast<double>(last_->time.nanoseconds - first_->time.nanoseconds) * 1e-9;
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

}  // namespace wayferry
