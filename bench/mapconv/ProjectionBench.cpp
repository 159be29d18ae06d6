// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// LatLonToUTM and UTMToLatLon per point, against GeographicLib's 6th-order Krueger series
// (TransverseMercator::UTM()) on the same points: ours should be no slower.
#include <benchmark/benchmark.h>
#include <GeographicLib/TransverseMercator.hpp>

#include <cstdint>
#include <random>
#include <vector>

#include "MapConv/MapConv.h"

namespace {

// One drawn point with both sides of its conversion, so the forward benchmarks take the degrees
// and the reverse ones take the grid position of the same points.
struct Sample {
  double latitude, longitude;  // degrees, zone 36
  std::int32_t zone;
  double northing, easting;  // the grid position, southern northings negated
};

// 4096 points of zone 36 between 80 S and 84 N, drawn with a fixed seed.
const std::vector<Sample>& Samples() {
  // Built on the first call. The benchmarks call Samples() before their timed loops, so drawing
  // and converting the points is not in the measured time.
  static const std::vector<Sample> samples = [] {
    std::mt19937_64 random(20240601);
    std::uniform_real_distribution<double> latitude(-80, 84), longitude(30, 36);
    std::vector<Sample> drawn(4096);
    for (Sample& s : drawn) {
      s.latitude = latitude(random);
      s.longitude = longitude(random);
      wayferry::LatLonToUTM(0, s.latitude, s.longitude, s.zone, s.northing, s.easting, 0);
      // The sign carries the hemisphere to the reverse benchmarks: a southern northing of 9000000
      // is kept as -9000000.
      if (s.latitude < 0) s.northing = -s.northing;
    }
    return drawn;
  }();
  return samples;
}

void LatLonToUTM(benchmark::State& state) {
  const auto& samples = Samples();
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index without a division, which works because the 4096 samples are a
    // power of two: i = 4096 gives 0 again. A different sample count needs a different mask.
    const Sample& s = samples[i++ & 4095];
    std::int32_t zone = 0;
    double northing = 0, easting = 0;
    wayferry::LatLonToUTM(0, s.latitude, s.longitude, zone, northing, easting, 0);
    benchmark::DoNotOptimize(zone);
    benchmark::DoNotOptimize(northing);
    benchmark::DoNotOptimize(easting);
  }
  // One iteration converts one point, so the items per second are points per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LatLonToUTM);

// The same work as LatLonToUTM: zone from the longitude, false easting and northing.
void GeographicLibUtmForward(benchmark::State& state) {
  const auto& samples = Samples();
  const GeographicLib::TransverseMercator& utm = GeographicLib::TransverseMercator::UTM();
  std::size_t i = 0;
  for (auto _ : state) {
    const Sample& s = samples[i++ & 4095];
    // Truncation gives the zone: longitude 30 gives 5 + 31 = 36, and 35.9 gives 36.98, cut to 36.
    const auto zone = static_cast<std::int32_t>(s.longitude / 6 + 31);
    double x = 0, y = 0;
    // The central meridian comes first: 6 * 36 - 183 = 33 degrees for zone 36.
    utm.Forward(6.0 * zone - 183, s.latitude, s.longitude, x, y);
    x += 500000;
    if (s.latitude < 0) y += 10000000;
    benchmark::DoNotOptimize(zone);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GeographicLibUtmForward);

void UTMToLatLon(benchmark::State& state) {
  const auto& samples = Samples();
  std::size_t i = 0;
  for (auto _ : state) {
    const Sample& s = samples[i++ & 4095];
    double latitude = 0, longitude = 0;
    wayferry::UTMToLatLon(0, latitude, longitude, s.zone, s.northing, s.easting);
    benchmark::DoNotOptimize(latitude);
    benchmark::DoNotOptimize(longitude);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UTMToLatLon);

void GeographicLibUtmReverse(benchmark::State& state) {
  const auto& samples = Samples();
  const GeographicLib::TransverseMercator& utm = GeographicLib::TransverseMercator::UTM();
  std::size_t i = 0;
  for (auto _ : state) {
    const Sample& s = samples[i++ & 4095];
    const bool south = s.northing < 0;
    double latitude = 0, longitude = 0;
    // Takes the false easting and northing off again, as Reverse expects plain distances: a
    // southern -9000000 becomes 9000000 - 10000000 = -1000000, that is 1000 km south of the
    // equator.
    utm.Reverse(6.0 * s.zone - 183, s.easting - 500000, south ? -s.northing - 10000000 : s.northing,
                latitude, longitude);
    benchmark::DoNotOptimize(latitude);
    benchmark::DoNotOptimize(longitude);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GeographicLibUtmReverse);

}  // namespace
