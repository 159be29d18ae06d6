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
    Geocentric east, north;
    TangentAxes({(from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2}, east, north);
    // The leg from its start, east and north (dx, dy): a point's place along it is the dot
    // product with `along_`, and its distance from the line through it the cross product, the
    // dot product with `across_`; both over the leg's squared length.
    const double px = to.x - from.x, py = to.y - from.y, pz = to.z - from.z;
    const double dx = px * east.x + py * east.y;
    const double dy = px * north.x + py * north.y + pz * north.z;
    along_ = {dx * east.x + dy * north.x, dx * east.y + dy * north.y, dy * north.z};
    across_ = {dy * east.x - dx * north.x, dy * east.y - dx * north.y, -dx * north.z};
    length2_ = dx * dx + dy * dy;
    perLength2_ = length2_ > 0 ? 1 / length2_ : 0;
    toEnd_ = {px, py, pz};
    east_ = east;
    north_ = north;
  }

  // The squared distance of a point from the leg.
  double Distance2(const Geocentric& point) const {
    const Geocentric p{point.x - from_.x, point.y - from_.y, point.z - from_.z};
    const double along = p.x * along_.x + p.y * along_.y + p.z * along_.z;
    if (along > 0 && along < length2_) {
      const double across = p.x * across_.x + p.y * across_.y + p.z * across_.z;
      return across * across * perLength2_;
    }
    // Beyond an end: the distance from that end.
    const Geocentric q =
        along <= 0 ? p : Geocentric{p.x - toEnd_.x, p.y - toEnd_.y, p.z - toEnd_.z};
    const double x = q.x * east_.x + q.y * east_.y;
    const double y = q.x * north_.x + q.y * north_.y + q.z * north_.z;
    return x * x + y * y;
  }

 private:
  Geocentric from_, toEnd_, east_, north_, along_, across_;
  double length2_ = 0, perLength2_ = 0;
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
