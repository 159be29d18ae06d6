// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The map page's cost: the outline of a track log (made by make_track_log) drawn into a picture
// of the status panel at pixel ratios 1 and 2, on the offscreen platform.
//   map_page_bench TRACK_LOG [--benchmark_... options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "main/MapPage.h"
#include "bench/TrackPoints.h"

namespace {

using namespace wayferry;

const Figures* figures = nullptr;

void MapPageOfTrack(benchmark::State& state) {
  const qreal ratio = static_cast<qreal>(state.range(0)) / 2;
  QImage picture(QSize(155, 155) * ratio, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(ratio);
  const MapColours colours;
  for (auto _ : state) {
    picture.fill(colours.background);
    QPainter painter(&picture);
    PaintMapPage(painter, QRectF(0, 77, 155, 78), QRectF(0, 0, 155, 96), *figures);
  }
}

BENCHMARK(MapPageOfTrack)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: map_page_bench TRACK_LOG [--benchmark_... options]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  const bench::TrackPoints track = bench::ReadTrackPoints(argv[1]);
  Figures kept;
  bench::Feed(kept, track);
  figures = &kept;
  std::size_t outline = 0;
  for (const auto& path : kept.Outline()) outline += path.count;
  std::fprintf(stderr, "%zu points, %zu in the outline (%zu bytes)\n", track.positions.size(),
               outline, kept.OutlineBytes());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
