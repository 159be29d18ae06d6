#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# A whole gpx2rte of a walk of POINTS points (10^6 by default) against gpx2log of the same file,
# timed in the same run (best of RUNS): the walk as a track, which gpx2rte writes as one route of
# 42 and gpx2log as a track log of every point, and the same points as a route, which gpx2rte
# simplifies to 42; the three run in turn, with the output removed before every timed run, and
# the peak RSS of each.
# gpx2rte holds the points of a route until its end, so its memory grows with the route's
# points; gpx2log streams.
#   bench/routes.sh [POINTS] [RUNS]
# BENCH_CLI=path/to/wayferry-cli times that build instead of building build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
points=${1:-1000000}
runs=${2:-5}
size=1  # the shared track log is not used here
source bench/common.sh
if [ -n "${BENCH_CLI:-}" ]; then
  cli=$BENCH_CLI
  work=$PWD/build-bench/data
  mkdir -p "$work"
else
  bench_build wayferry-cli
fi

# A walk that winds as a hike does: a point every second, some metres apart.
make_walk() {  # KIND (trk or rte) FILE
  awk -v n="$points" -v kind="$1" 'BEGIN {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    print "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
    point = kind == "trk" ? "trkpt" : "rtept"
    if (kind == "trk") print "<trk><name>Walk</name><trkseg>"; else print "<rte><name>Walk</name>"
    lat = 31.7683; lon = 35.2137; heading = 0; srand(25)
    for (i = 0; i < n; i++) {
      heading += (rand() - 0.5) * 0.6
      lat += cos(heading) * 0.00004; lon += sin(heading) * 0.00005
      s = i % 86400
      printf "<%s lat=\"%.7f\" lon=\"%.7f\"><ele>%.1f</ele><time>2026-12-%02dT%02d:%02d:%02dZ</time></%s>\n",
        point, lat, lon, 700 + 50 * sin(i / 5000), 1 + int(i / 86400) % 28, int(s / 3600),
        int(s / 60) % 60, s % 60, point
    }
    if (kind == "trk") print "</trkseg></trk>"; else print "</rte>"
    print "</gpx>" }' > "$2"
}
track=$work/walk-track.gpx route=$work/walk-route.gpx
make_walk trk "$track"
make_walk rte "$route"
cat "$track" "$route" >/dev/null  # into the page cache
printf 'input: %s points, track GPX %s bytes, route GPX %s bytes, best of %s runs\n' "$points" \
  "$(stat -c %s "$track")" "$(stat -c %s "$route")" "$runs"

log=$work/walk.LOG rte=$work/walk.RTE
# The three in turn, run after run, so that a busy spell of the shared machine falls on each alike.
least() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }
to_log="" track_to_rte="" route_to_rte=""
for _ in $(seq "$runs"); do
  remove=$log
  to_log=$(least "$to_log" "$(micros "$cli" convert gpx2log "$track" -o "$log")")
  remove=$rte
  track_to_rte=$(least "$track_to_rte" "$(micros "$cli" convert gpx2rte "$track" -o "$rte")")
  route_to_rte=$(least "$route_to_rte" "$(micros "$cli" convert gpx2rte "$route" -o "$rte")")
done
remove=""
rm -f "$log" "$rte"
to_log_rss=$(peak_rss "$cli" convert gpx2log "$track" -o "$log")
rm -f "$rte"
track_to_rte_rss=$(peak_rss "$cli" convert gpx2rte "$track" -o "$rte")
rm -f "$rte"
route_to_rte_rss=$(peak_rss "$cli" convert gpx2rte "$route" -o "$rte")
rm -f "$log" "$rte" "$work/rss" "$track" "$route"

awk -v l="$to_log" -v lr="$to_log_rss" -v t="$track_to_rte" -v tr="$track_to_rte_rss" \
  -v r="$route_to_rte" -v rr="$route_to_rte_rss" 'BEGIN {
  printf "gpx2log of the track   %8.3f s                      peak RSS %6.1f MB\n", l / 1e6, lr / 1024
  printf "gpx2rte of the track   %8.3f s   ratio to gpx2log %5.2f   peak RSS %6.1f MB\n", t / 1e6, t / l, tr / 1024
  printf "gpx2rte of the route   %8.3f s   ratio to gpx2log %5.2f   peak RSS %6.1f MB\n", r / 1e6, r / l, rr / 1024 }'
