#!/usr/bin/env bash
# Times the UTM projection, each against a yardstick measured in the same run:
#   per point   LatLonToUTM and UTMToLatLon against GeographicLib's TransverseMercator::UTM()
#               Forward and Reverse (the Google Benchmark program mapconv_bench);
#   batch       `wayferry-cli utm` on POINTS points (default one million) from standard input
#               against PROJ's `proj +proj=utm +zone=36 +ellps=WGS84` on the same file, both
#               writing three decimals to /dev/null; best of RUNS runs each.
# Prints the times and the ratios (theirs / ours: above 1 means ours is faster), and the largest
# difference between the two programs' results on the first 100000 points.
#   bench/projections.sh [POINTS] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
points=${1:-1000000}
runs=${2:-3}

# What building the benchmarks and the yardstick need, installed with apt-get when missing.
missing=()
for package in proj-bin libbenchmark-dev libgeographiclib-dev; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DWAYFERRY_GUI=ON -DWAYFERRY_TESTS=OFF \
  -DWAYFERRY_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target wayferry-cli mapconv_bench >/dev/null
cli=$PWD/build-bench/cli/wayferry-cli
work=$PWD/build-bench/data
mkdir -p "$work"
export LC_ALL=C

echo "== per point (mapconv_bench)"
build-bench/bench/mapconv/mapconv_bench --benchmark_format=csv 2>/dev/null |
  awk -F, '/^"/ { gsub(/"/, "", $1); ns[$1] = $4; printf "%-26s %8.1f ns\n", $1, $4 }
    END {
      printf "forward: GeographicLib / ours = %.2f\n", ns["GeographicLibUtmForward"] / ns["LatLonToUTM"]
      printf "inverse: GeographicLib / ours = %.2f\n", ns["GeographicLibUtmReverse"] / ns["UTMToLatLon"]
    }'

# POINTS points of zone 36 between 80 S and 84 N, "LAT LON" a line, from a fixed seed.
input=$work/points-$points.txt
if [ ! -f "$input" ]; then
  awk -v n="$points" 'BEGIN { srand(20240601)
    for (i = 0; i < n; i++) printf "%.9f %.9f\n", -80 + 164 * rand(), 30 + 6 * rand() }' >"$input"
fi
cat "$input" >/dev/null  # into the page cache

# Microseconds of one run of a command with the points on standard input.
timed() {
  local start end
  start=$(date +%s%N)
  "$@" <"$input" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# The best of $runs runs, in microseconds.
best_micros() {
  local best="" t
  for _ in $(seq "$runs"); do
    t=$(timed "$@")
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

echo "== batch: $points points from standard input ($input)"
ours=$(best_micros "$cli" utm)
theirs=$(best_micros proj -r -f %.3f +proj=utm +zone=36 +ellps=WGS84)
awk -v o="$ours" -v t="$theirs" -v n="$points" 'BEGIN {
  printf "wayferry-cli utm  %8.3f s  (%.0f ns a point)\n", o / 1e6, o * 1e3 / n
  printf "proj              %8.3f s  (%.0f ns a point)\n", t / 1e6, t * 1e3 / n
  printf "proj / wayferry-cli = %.2f\n", t / o }'

# The same points through both, six decimals; proj writes "EASTING<tab>NORTHING" and no false
# northing in the south.
head -n 100000 "$input" >"$work/sample.txt"
"$cli" utm -p 6 <"$work/sample.txt" >"$work/sample.ours"
proj -r -f %.6f +proj=utm +zone=36 +ellps=WGS84 <"$work/sample.txt" >"$work/sample.proj"
paste -d ' ' "$work/sample.txt" "$work/sample.ours" "$work/sample.proj" | awk '
  { north = $7 + ($1 < 0 ? 10000000 : 0)
    d = $4 - north; if (d < 0) d = -d; if (d > worst) worst = d
    d = $5 - $6; if (d < 0) d = -d; if (d > worst) worst = d }
  END { printf "largest difference from proj on %d points: %.6f m\n", NR, worst }'
rm -f "$work/sample.txt" "$work/sample.ours" "$work/sample.proj"
