// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/RouteSimplification.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "convert/Geodesy.h"
#include "convert/MappedArray.h"

namespace wayferry {

namespace {

// A leg's plane: the plane tangent to the ellipsoid below the leg's middle, onto which the leg
// and the points are projected straight down (an orthographic projection, true to a few parts in
// a million within tens of kilometres, in which the leg is the straight line that the geodesic
// between its ends nearly is).
class LegPlane {
 public:
  LegPlane(const Geocentric& from, const Geocentric& to) : from_(from) {
    TangentAxes({(from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2}, east_, north_);
    Project(to, dx_, dy_);
    length2_ = dx_ * dx_ + dy_ * dy_;
  }

  // The squared distance of a point from the leg.
  double Distance2(const Geocentric& point) const {
    double x, y;
    Project(point, x, y);
    double along = length2_ > 0 ? (x * dx_ + y * dy_) / length2_ : 0;
    along = std::clamp(along, 0.0, 1.0);
    const double ex = x - along * dx_, ey = y - along * dy_;
    return ex * ex + ey * ey;
  }

 private:
  // Metres east and north of the leg's start.
  void Project(const Geocentric& point, double& x, double& y) const {
    const double px = point.x - from_.x, py = point.y - from_.y, pz = point.z - from_.z;
    x = px * east_.x + py * east_.y;
    y = px * north_.x + py * north_.y + pz * north_.z;
  }

  Geocentric from_, east_, north_;
  double dx_ = 0, dy_ = 0, length2_ = 0;
};

// A leg of the written route, from point `first` to point `last`, and its farthest point between.
struct Leg {
  std::size_t first = 0, last = 0;
  std::size_t farthest = 0;
  double distance2 = -1;  // of the farthest point; -1 when the leg passes no point
  bool operator<(const Leg& other) const { return distance2 < other.distance2; }
};

Leg MeasureLeg(std::span<const Geocentric> points, std::size_t first, std::size_t last) {
  Leg leg{first, last, first, -1};
  const LegPlane plane(points[first], points[last]);
  for (std::size_t i = first + 1; i < last; ++i) {
    const double distance2 = plane.Distance2(points[i]);
    if (distance2 > leg.distance2) {
      leg.distance2 = distance2;
      leg.farthest = i;
    }
  }
  return leg;
}

}  // namespace

double DistanceFromLeg(GeoPoint point, GeoPoint from, GeoPoint to) {
  return std::sqrt(LegPlane(GeocentricOf(from), GeocentricOf(to)).Distance2(GeocentricOf(point)));
}

SimplifiedRoute SimplifyRoute(std::span<const GeoPoint> points, std::size_t count) {
  SimplifiedRoute route;
  if (points.size() <= count) {
    for (std::size_t i = 0; i < points.size(); ++i) route.kept.push_back(i);
    return route;
  }
  route.kept = {0, points.size() - 1};
  MappedArray<Geocentric> held;
  for (const GeoPoint& point : points) held.PushBack(GeocentricOf(point));
  const std::span<const Geocentric> positions = held.View();
  std::priority_queue<Leg> legs;
  legs.push(MeasureLeg(positions, 0, points.size() - 1));
  while (route.kept.size() < count && legs.top().distance2 >= 0) {
    const Leg leg = legs.top();
    legs.pop();
    route.kept.push_back(leg.farthest);
    legs.push(MeasureLeg(positions, leg.first, leg.farthest));
    legs.push(MeasureLeg(positions, leg.farthest, leg.last));
  }
  route.largestMetres = std::sqrt(std::max(legs.top().distance2, 0.0));
  std::sort(route.kept.begin(), route.kept.end());
  return route;
}

}  // namespace wayferry
