// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The figures' cost per point against the track conversion it rides on, in one run: a track log
// (made by make_track_log) handed to a Figures through the sink interface, positions with a time
// each (as a conversion to GPX hands them), positions alone, and positions in the batches of the
// receiver's point reader, each also to a sink that does nothing (what the loop, the calls and
// streaming the points from memory cost without the figures: a run hands over points it has
// just read, from the cache), the log's lines read for a Figures and for that sink by the
// receiver's point reader alone, and the log converted to text by a conversion run without echo
// lists (as the command-line converter runs it; the window's run costs more, so the ratio is an
// upper bound) with no sink, with the sink that does nothing (what reading the points costs) and
// with a Figures.
//   figures_bench TRACK_LOG [--benchmark_... options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "bench/TrackPoints.h"
#include "convert/ConversionRun.h"
#include "convert/ReceiverPoints.h"

namespace {

using namespace wayferry;

const char* logPath = nullptr;
const bench::TrackPoints* track = nullptr;

benchmark::Counter PerPoint() {
  return benchmark::Counter(
      static_cast<double>(track->positions.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

class NoSink final : public PointSink {
 public:
  void BeginPath(PathKind, std::string_view) override {}
  void AddPoint(double latitude, double longitude) override {
    benchmark::DoNotOptimize(latitude);
    benchmark::DoNotOptimize(longitude);
  }
  void AddPoints(std::span<const GeoPoint> points) override {
    benchmark::DoNotOptimize(points.data());
    benchmark::DoNotOptimize(points.size());
  }
  void AddTime(const std::optional<KeptTime>& time) override { benchmark::DoNotOptimize(time); }
};

// Positions alone, as a run of a kind without times hands them.
void FeedPositions(PointSink& sink, const bench::TrackPoints& points) {
  sink.BeginPath(PathKind::kTrack, "");
  for (const GeoPoint& point : points.positions) sink.AddPoint(point.latitude, point.longitude);
}

// Positions in batches, as the receiver's reader hands them on.
void FeedBatches(PointSink& sink, const bench::TrackPoints& points) {
  constexpr std::size_t kBatch = ReceiverPointReader::kBatchPoints;
  sink.BeginPath(PathKind::kTrack, "");
  const std::span<const GeoPoint> all(points.positions);
  for (std::size_t from = 0; from < all.size(); from += kBatch) {
    sink.AddPoints(all.subspan(from, std::min(kBatch, all.size() - from)));
  }
}

// Every call a virtual one, as the run's calls of its sink: the sink is seen through a pointer
// the compiler cannot follow.
template <typename Sink, void (*Hand)(PointSink&, const bench::TrackPoints&)>
void HandTo(benchmark::State& state) {
  for (auto _ : state) {
    Sink kept;
    PointSink* sink = &kept;
    benchmark::DoNotOptimize(sink);
    Hand(*sink, *track);
    benchmark::ClobberMemory();
  }
  state.counters["per_point"] = PerPoint();
}

void FiguresOfTrack(benchmark::State& state) {
  HandTo<Figures, bench::Feed>(state);
}
void NoSinkOfTrack(benchmark::State& state) {
  HandTo<NoSink, bench::Feed>(state);
}
void FiguresOfPositions(benchmark::State& state) {
  HandTo<Figures, FeedPositions>(state);
}
void NoSinkOfPositions(benchmark::State& state) {
  HandTo<NoSink, FeedPositions>(state);
}
void FiguresOfBatches(benchmark::State& state) {
  HandTo<Figures, FeedBatches>(state);
}
void NoSinkOfBatches(benchmark::State& state) {
  HandTo<NoSink, FeedBatches>(state);
}

// The log's first lines read for a sink by themselves, over and over as many times as the log has
// lines, from the cache as a run reads them: what reading the points costs apart from the
// conversion around it.
template <typename Sink>
void ReadLines(benchmark::State& state) {
  std::vector<std::string_view> lines;
  const std::string_view text = track->text;
  for (std::size_t start = 0; start < text.size() && lines.size() < 8192;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (auto _ : state) {
    Sink kept;
    PointSink* sink = &kept;
    benchmark::DoNotOptimize(sink);
    ReceiverPointReader reader(*sink, false);
    for (std::size_t n = 0; n < track->positions.size(); n += lines.size()) {
      for (const std::string_view line : lines) {
        // The position read once from the fixed places, as the text conversion reads it.
        FixedPosition position;
        reader.Read(line, ReadFixedPosition(line, position) ? &position : nullptr);
      }
    }
    reader.Finish();
    benchmark::ClobberMemory();
  }
  state.counters["per_point"] = PerPoint();
}
void ReadLinesToFigures(benchmark::State& state) {
  ReadLines<Figures>(state);
}
void ReadLinesToNoSink(benchmark::State& state) {
  ReadLines<NoSink>(state);
}

// The track's conversion to text by a run, as the window makes it but without echo lists: with
// no sink, and with the figures the window keeps (the run reads each point's position, track name
// and time for them).
template <typename Sink>
void ConvertTrack(benchmark::State& state, bool withSink) {
  const std::string output =
      OutputName(logPath, ConversionKind::kTracksToText.Row().OutputExtension());
  NullLineList input, written, panel;
  UnusedRunClock clock;
  for (auto _ : state) {
    // Giving an old output's blocks back is not the conversion's cost.
    state.PauseTiming();
    std::filesystem::remove(output);
    Sink sink;
    state.ResumeTiming();
    ConversionRun run(input, written, panel, clock);
    if (withSink) run.Points = &sink;
    benchmark::DoNotOptimize(run.Run(ConversionKind::kTracksToText, logPath, output));
  }
  std::filesystem::remove(output);
  state.counters["per_point"] = PerPoint();
}
void TrackConversion(benchmark::State& state) {
  ConvertTrack<Figures>(state, false);
}
void TrackConversionWithFigures(benchmark::State& state) {
  ConvertTrack<Figures>(state, true);
}
// The run reading the points for a sink that does nothing with them: what reading them costs.
void TrackConversionWithNoSink(benchmark::State& state) {
  ConvertTrack<NoSink>(state, true);
}

BENCHMARK(FiguresOfTrack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NoSinkOfTrack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FiguresOfPositions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NoSinkOfPositions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FiguresOfBatches)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NoSinkOfBatches)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadLinesToFigures)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadLinesToNoSink)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TrackConversion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TrackConversionWithFigures)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TrackConversionWithNoSink)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: figures_bench TRACK_LOG [--benchmark_... options]\n");
    return 2;
  }
  logPath = argv[1];
  const bench::TrackPoints points = bench::ReadTrackPoints(logPath);
  track = &points;
  std::fprintf(stderr, "%zu points\n", points.positions.size());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
