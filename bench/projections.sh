#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# Times the projections, each against a yardstick measured in the same run:
#   per point   LatLonToUTM and UTMToLatLon against GeographicLib's TransverseMercator::UTM()
#               Forward and Reverse (the Google Benchmark program mapconv_bench);
#   batch       POINTS points (default one million) from standard input, each command against
#               PROJ on the same file, both writing to /dev/null; best of RUNS runs each:
#                 wayferry-cli utm                  proj +proj=utm +zone=36 +ellps=WGS84
#                 wayferry-cli itm                  cs2cs EPSG:4326 EPSG:2039
#                 wayferry-cli itm --inverse        cs2cs EPSG:2039 EPSG:4326
#                 wayferry-cli palgrid --wgs84 --lat-lon   cs2cs EPSG:4326 EPSG:28193
#               (UTM points over zone 36 from 80 S to 84 N; the others over Israel).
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

# POINTS points of zone 36 between 80 S and 84 N, "LAT LON" a line, from a fixed seed; POINTS
# points over Israel (29.5 N to 33.3 N, 34.2 E to 35.7 E), and their ITM grid points.
input=$work/points-$points.txt
if [ ! -f "$input" ]; then
  awk -v n="$points" 'BEGIN { srand(20240601)
    for (i = 0; i < n; i++) printf "%.9f %.9f\n", -80 + 164 * rand(), 30 + 6 * rand() }' >"$input"
fi
israel=$work/israel-$points.txt
if [ ! -f "$israel" ]; then
  awk -v n="$points" 'BEGIN { srand(20240602)
    for (i = 0; i < n; i++) printf "%.9f %.9f\n", 29.5 + 3.8 * rand(), 34.2 + 1.5 * rand() }' \
    >"$israel"
fi
itm=$work/itm-$points.txt
if [ ! -f "$itm" ]; then "$cli" itm <"$israel" >"$itm"; fi
cat "$input" "$israel" "$itm" >/dev/null  # into the page cache

# Microseconds of one run of a command with FILE on standard input.
timed() {
  local file=$1 start end
  shift
  start=$(date +%s%N)
  "$@" <"$file" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# The best of $runs runs of a command on FILE, in microseconds.
best_micros() {
  local best="" t
  for _ in $(seq "$runs"); do
    t=$(timed "$@")
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

# LABEL FILE OURS... -- THEIRS...: both timed on FILE, the times and the ratio printed.
race() {
  local label=$1 file=$2 ours=() theirs=()
  shift 2
  while [ "$1" != -- ]; do
    ours+=("$1")
    shift
  done
  shift
  theirs=("$@")
  local o t
  o=$(best_micros "$file" "${ours[@]}")
  t=$(best_micros "$file" "${theirs[@]}")
  awk -v o="$o" -v t="$t" -v n="$points" -v label="$label" -v yardstick="${theirs[0]}" 'BEGIN {
    printf "%-28s wayferry-cli %7.3f s (%4.0f ns a point)  %-6s %7.3f s (%4.0f ns a point)  " \
      "%s / wayferry-cli = %.2f\n", label, o / 1e6, o * 1e3 / n, yardstick, t / 1e6, t * 1e3 / n,
      yardstick, t / o }'
}

echo "== batch: $points points from standard input"
race "utm" "$input" "$cli" utm -- proj -r -f %.3f +proj=utm +zone=36 +ellps=WGS84
race "itm" "$israel" "$cli" itm -- cs2cs -f %.3f EPSG:4326 EPSG:2039
race "itm --inverse" "$itm" "$cli" itm --inverse -- cs2cs -f %.9f EPSG:2039 EPSG:4326
race "palgrid --wgs84 --lat-lon" "$israel" "$cli" palgrid --wgs84 --lat-lon -- \
  cs2cs -f %.3f EPSG:4326 EPSG:28193

# The same points through both, six decimals (nine for degrees); proj writes
# "EASTING<tab>NORTHING" and no false northing in the south, cs2cs "X<tab>Y 0".
sample=$work/sample.txt
largest() {  # LABEL: the largest of the third column's values
  awk -v label="$1" '{ if ($1 > worst) worst = $1 }
    END { printf "largest difference from %s on %d points: %.6f m\n", label, NR, worst }'
}
head -n 100000 "$input" >"$sample"
paste -d ' ' "$sample" <("$cli" utm -p 6 <"$sample") \
  <(proj -r -f %.6f +proj=utm +zone=36 +ellps=WGS84 <"$sample") | awk '
  { north = $7 + ($1 < 0 ? 10000000 : 0)
    d = $4 - north; if (d < 0) d = -d; e = $5 - $6; if (e < 0) e = -e
    print (d > e ? d : e) }' | largest "proj (utm)"
head -n 100000 "$israel" >"$sample"
paste -d ' ' <("$cli" itm -p 6 <"$sample") <(cs2cs -f %.6f EPSG:4326 EPSG:2039 <"$sample") |
  awk '{ print sqrt(($1 - $3) ^ 2 + ($2 - $4) ^ 2) }' | largest "cs2cs (itm)"
paste -d ' ' <("$cli" palgrid --wgs84 --lat-lon -p 6 <"$sample") \
  <(cs2cs -f %.6f EPSG:4326 EPSG:28193 <"$sample") |
  awk '{ print sqrt(($1 - $3) ^ 2 + ($2 - $4) ^ 2) }' | largest "cs2cs (palgrid --wgs84)"
head -n 100000 "$itm" >"$sample"
paste -d ' ' <("$cli" itm --inverse <"$sample") <(cs2cs -f %.9f EPSG:2039 EPSG:4326 <"$sample") |
  awk '{ pi = atan2(0, -1); dn = ($1 - $3) * 6378137 * pi / 180
    de = ($2 - $4) * 6378137 * pi / 180 * cos($1 * pi / 180); print sqrt(dn ^ 2 + de ^ 2) }' |
  largest "cs2cs (itm --inverse)"
rm -f "$sample"
