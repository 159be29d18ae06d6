#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# What the figures and the map page add to a track conversion, measured in one run against the
# conversion itself: the 100 MB track log (about 1.5 million points) handed to a Figures through
# the sink interface, and to a sink that does nothing (the benchmark's own loop, calls and
# memory), converted to text by a conversion run without echo lists (with no sink, with a sink
# doing nothing and with the figures) and by the window
# (Image8Click, as bench/window.sh times it); then the page drawn from the outline kept, at pixel
# ratios 1, 1.5 and 2. Best of RUNS repetitions each, the figures benchmark's in random order (so
# that a slow spell of a shared machine does not fall on one side of a difference); the
# conversion's output is removed before each timed run.
#   bench/figures.sh [SIZE_BYTES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-100000000}
runs=${2:-5}

source bench/common.sh
bench_build figures_bench map_page_bench window_bench
export LC_ALL=C

# The best time of each benchmark over the repetitions, in its CSV: name, iterations, real time,
# cpu time, time unit, ... and the per_point counter last.
best() {
  awk -F, '/^"/ && !/_(mean|median|stddev|cv)"/ {
      gsub(/"/, "", $1); sub(/\/real_time$/, "", $1)
      if (!($1 in t) || $3 < t[$1]) { t[$1] = $3; p[$1] = $NF; u[$1] = $5 }
    }
    END { for (n in t) print n, t[n], u[n], p[n] }'
}

# The window's own conversion of the log (Image8Click, echo lists filled), best of RUNS.
window=""
for _ in $(seq "$runs"); do
  rm -f "$work/track.TXT"
  read -r seconds _ _ < <(build-bench/bench/window_bench "$log" 2>/dev/null)
  window=$(awk -v s="$seconds" -v w="$window" 'BEGIN { print (w == "" || s * 1e3 < w) ? s * 1e3 : w }')
done
rm -f "$work/track.TXT"

build-bench/bench/figures_bench "$log" --benchmark_repetitions="$runs" --benchmark_format=csv \
  --benchmark_enable_random_interleaving=true \
  2>/dev/null | best >"$work/figures.best"
build-bench/bench/map_page_bench "$log" --benchmark_repetitions="$runs" --benchmark_format=csv \
  2>/dev/null | best >"$work/map_page.best"
awk -v window="$window" 'FNR == NR { t[$1] = $2; p[$1] = $4 * 1e9; next } { d[$1] = $2 }
  END {
    track = p["FiguresOfTrack"] - p["NoSinkOfTrack"]
    positions = p["FiguresOfPositions"] - p["NoSinkOfPositions"]
    # Fed point by point through the interface, with every time too, as a conversion to GPX
    # feeds them (the conversion to text hands points over in batches, and only the first and
    # the last time of a file).
    printf "figures of positions and times  %6.2f ns a point (%.2f over a sink doing nothing)\n", p["FiguresOfTrack"], track
    printf "figures of positions alone      %6.2f ns a point (%.2f over a sink doing nothing)\n", p["FiguresOfPositions"], positions
    printf "figures of positions in batches %6.2f ns a point (from memory, as a run hands them on from the cache)\n", p["FiguresOfBatches"]
    printf "track conversion (yardstick)    %6.2f ns a point\n", p["TrackConversion"]
    printf "map page at 1, 1.5, 2           %6.3f %6.3f %6.3f ms\n", d["MapPageOfTrack/2"] / 1e3, d["MapPageOfTrack/3"] / 1e3, d["MapPageOfTrack/4"] / 1e3
    printf "window conversion (Image8Click) %6.2f ns a point (%.1f ms)\n", window * 1e6 / (t["TrackConversion"] * 1e6 / p["TrackConversion"]), window
    run = t["TrackConversionWithFigures"] - t["TrackConversion"] + d["MapPageOfTrack/4"] / 1e3
    printf "a run with figures %.1f ms, without %.1f ms: with one page at 2, %.1f ms = %.1f %% of the window conversion\n",
      t["TrackConversionWithFigures"], t["TrackConversion"], run, 100 * run / window
    printf "  of which reading the points %.1f ms (a run to a sink doing nothing, %.1f ms), the figures %.1f ms, the page %.1f ms\n",
      t["TrackConversionWithNoSink"] - t["TrackConversion"], t["TrackConversionWithNoSink"],
      t["TrackConversionWithFigures"] - t["TrackConversionWithNoSink"], d["MapPageOfTrack/4"] / 1e3
  }' "$work/figures.best" "$work/map_page.best"
rm -f "$work/figures.best" "$work/map_page.best"
