// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The figures of what a run read, taken as it reads it: how many points and paths, where they
// lie, how long the paths are, when they begin and end, and a thinned outline to draw them from.
// The window's map page and figures line and the command line's `info` line are made from them,
// without a second reading of the file.
//
// The per-point work is a few arithmetic operations: the length uses a local ellipsoidal formula
// whose radii are refitted only when the latitude moves (Geodesy.h), only the first and the last
// time are kept, and the outline drops points that would fall within a cell of the drawing.
//
// A front end gives a fresh Figures to a run as its sink, keeps it (it may be moved or copied)
// for as long as it shows the result, and draws and writes its lines from it (FiguresText.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/PointSink.h"

namespace wayferry {

// The box that holds every placed point, in decimal degrees. west > east means the box crosses
// the antimeridian: it reaches from west eastward through 180 to east. Longitudes are taken within
// 180 degrees east or west of the first point's (-180 and 180 being one meridian), so a box that
// a path does not take further than that round the earth is the path's own.
struct GeoBounds {
  double south = 0;  // -90 to north
  double north = 0;  // south to 90
  double west = 0;   // -180 to 180
  double east = 0;   // -180 to 180
};

// The eastward extent of the bounds in degrees, 0 to 360 (across the antimeridian where west >
// east).
double LongitudeSpan(const GeoBounds& bounds);

class Figures final : public PointSink {
 public:
  // The outline keeps at most this many points in all (their memory: kOutlinePointCap *
  // sizeof(GeoPoint) bytes, and once waypoints have been thinned a table of twice as many 8-byte
  // cells) and this many paths; a path begun beyond kOutlinePathCap paths is counted and measured
  // but not drawn. Names are kept to kOutlineNameBytes bytes.
  static constexpr std::size_t kOutlinePointCap = 16384;
  static constexpr std::size_t kOutlinePathCap = 1024;
  static constexpr std::size_t kOutlineNameBytes = 64;
  // The outline drops the points of a track that lie within 1 / kOutlineCells of the bounds'
  // larger extent (so far) of the last point it kept. Routes and waypoints are kept whole until
  // the outline fills up; then the distance doubles until it is half full, for routes as for
  // tracks, and waypoints keep one in each cell of that size.
  static constexpr double kOutlineCells = 1024;

  // One path of the outline: its points are OutlinePoints(path).
  struct OutlinePath {
    PathKind kind = PathKind::kTrack;
    std::string name;  // as given, cut to kOutlineNameBytes at a UTF-8 character's start
    std::size_t first = 0;
    std::size_t count = 0;
  };

  // A new path; the same kind and name as the current path continue it, so a run may call this
  // for every point that carries a name.
  void Gap() override {
    // No previous point: the next segment's differences are not numbers.
    previousLatitude_ = std::numeric_limits<double>::quiet_NaN();
  }
  void BeginPath(PathKind kind, std::string_view name) override;
  // A point of the current path, in degrees. Points before the first path count as a track's,
  // and have no place in the outline. A point whose latitude lies outside -90 to 90 or is not a
  // number, or whose longitude is not a finite number, is counted but not placed: it adds
  // nothing to the bounds, length or outline. Longitudes outside -180 to 180 are taken round the
  // circle.
  void AddPoint(double latitude, double longitude) override;
  void AddPoints(std::span<const GeoPoint> points) override;
  // Times of years 0 to 9999 with at most nine decimals; any other counts as none.
  void AddTime(const std::optional<KeptTime>& time) override;

  // Points of a kind, and of all kinds.
  std::uint64_t Points(PathKind kind) const {
    return points_[Index(kind)] + (kind == kind_ ? pathPoints_ : 0);
  }
  std::uint64_t Points() const { return points_[0] + points_[1] + points_[2] + pathPoints_; }
  // Paths of a kind: tracks (one for each change of a track's name), routes, waypoint lists.
  std::uint64_t Paths(PathKind kind) const { return paths_[Index(kind)]; }
  // The length in metres of the tracks and routes: along each path's points, with no segment
  // between two paths. Waypoints add nothing.
  double LengthMetres() const { return length_; }
  // The length in metres of the paths of one kind (0 for waypoints).
  double LengthMetres(PathKind kind) const {
    return lengths_[Index(kind)] + (kind == kind_ ? length_ - pathLengthStart_ : 0);
  }
  // The box of the placed points; nothing when no point was placed.
  std::optional<GeoBounds> Bounds() const;
  // The first time that names a real time, and the time given last, in the input's order (the
  // last need not be the latest); nothing for the last when the time given last is none.
  std::optional<KeptTime> FirstTime() const { return first_; }
  std::optional<KeptTime> LastTime() const { return last_; }
  // The seconds from the first to the last time; nothing without both or when the last lies
  // before the first.
  std::optional<double> DurationSeconds() const;

  std::span<const OutlinePath> Outline() const { return outline_; }
  std::span<const GeoPoint> OutlinePoints(const OutlinePath& path) const {
    return std::span<const GeoPoint>(outlinePoints_).subspan(path.first, path.count);
  }
  // The memory the outline holds (point and path storage and names), in bytes.
  std::size_t OutlineBytes() const;

 private:
  static constexpr std::size_t Index(PathKind kind) { return static_cast<std::size_t>(kind); }
  // The work of every point: AddPoint's, and AddPoints' for each of its points.
  void AddOne(double latitude, double longitude);
  void PlaceFirst(double latitude, double longitude);
  void UpdateTolerance();
  void SetPathTolerance();
  void AddOtherSegment(double latitude, double longitude);
  void RefitScale(double latitude);
  void KeepInOutline(double latitude, double longitude);
  void Coarsen();
  // Whether a waypoint's cell (of dotCell_ degrees) was free, taking it.
  bool TakeDotCell(GeoPoint point);

  std::array<std::uint64_t, 3> points_{};  // of the paths before the current one
  std::uint64_t pathPoints_ = 0;           // of the current path
  std::array<std::uint64_t, 3> paths_{};
  PathKind kind_ = PathKind::kTrack;
  bool inPath_ = false;
  bool lines_ = true;  // the current path is a line: its length counts
  std::string pathName_;

  // Bounds: latitudes, and longitudes in degrees east of meridian_ (the first point's), above
  // -180 up to 180. Before the first point every position lies outside them.
  bool placed_ = false;
  double south_ = std::numeric_limits<double>::infinity();
  double north_ = -std::numeric_limits<double>::infinity();
  double meridian_ = 0;
  double westOfMeridian_ = std::numeric_limits<double>::infinity();
  double eastOfMeridian_ = -std::numeric_limits<double>::infinity();

  // The previous point of the current path (not a number before its first) and the length.
  double previousLatitude_ = std::numeric_limits<double>::quiet_NaN();
  double previousLongitude_ = 0;
  double length_ = 0;
  std::array<double, 3> lengths_{};  // of the paths before the current one, by kind
  double pathLengthStart_ = 0;       // length_ when the current path began
  // The local scale at scaleLatitude_ (degrees) and its slope per degree of latitude from it.
  double scaleLatitude_ = 0;
  double metresPerDegreeX_ = 0, slopeX_ = 0, metresPerDegreeY_ = 0, slopeY_ = 0;
  double cosine_ = 1;  // of scaleLatitude_

  // Times: the first that names a moment, and the time given last.
  std::optional<KeptTime> first_;
  std::optional<KeptTime> last_;

  // The outline. Tolerances in degrees of latitude: tolerance_ for lines, dotTolerance_ for
  // dots (waypoints and route points, kept whole until the outline first fills up), and the
  // current path's, also in degrees of longitude (divided by cosine_).
  std::vector<GeoPoint> outlinePoints_;
  std::vector<OutlinePath> outline_;
  bool drawing_ = false;  // the current path has a place in the outline
  bool thinDots_ = false;
  double tolerance_ = 0, dotTolerance_ = 0;
  double pathTolerance_ = 0, pathLongitudeTolerance_ = 0;
  double keptLatitude_ = 0, keptLongitude_ = 0;  // the current path's last point kept
  // The cells that hold a waypoint of the outline, once it has been thinned: a table of hashes
  // (0 free), and the cell's size in degrees of latitude and of longitude times dotCellCosine_.
  std::vector<std::uint64_t> dotCells_;
  double dotCell_ = 0, dotCellCosine_ = 1;
};

}  // namespace wayferry
