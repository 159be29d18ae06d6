#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# The receiver's track log to GPX and back, on the 100 MB track log (about 1.5 million points),
# each against a yardstick timed in the same run:
#   log2gpx  against the write floor of its output (writing as many bytes from /dev/zero);
#   gpx2log  against expat's own checker, xmlwf, reading the same GPX;
# with the output removed before every timed run; and the peak RSS of each. GPSBabel 1.8 makes
# the same two conversions as a stand-in for what users had (best of two runs; it takes seconds).
#   bench/gpx.sh [SIZE_BYTES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-100000000}
runs=${2:-5}
source bench/common.sh
bench_build wayferry-cli

gpx=$work/track.gpx back=$work/back.LOG
rm -f "$gpx" "$back"
"$cli" convert log2gpx "$log" -o "$gpx" >/dev/null
gpx_size=$(stat -c %s "$gpx")
printf 'input: %s (%s bytes), GPX %s bytes, best of %s runs\n' "$log" "$(stat -c %s "$log")" \
  "$gpx_size" "$runs"

remove=$gpx
to_gpx=$(best_micros "$cli" convert log2gpx "$log" -o "$gpx")
floor=$(write_floor "$gpx_size")
rm -f "$gpx"
to_gpx_rss=$(peak_rss "$cli" convert log2gpx "$log" -o "$gpx")
remove=$back
from_gpx=$(best_micros "$cli" convert gpx2log "$gpx" -o "$back")
remove=""
xmlwf_time=$(best_micros xmlwf "$gpx")
rm -f "$back"
from_gpx_rss=$(peak_rss "$cli" convert gpx2log "$gpx" -o "$back")

babel_to="" babel_from=""
if command -v gpsbabel >/dev/null; then
  runs_saved=$runs
  runs=2
  remove=$work/babel.gpx
  babel_to=$(best_micros gpsbabel -t -i magellanx -f "$log" -o gpx -F "$work/babel.gpx")
  remove=$work/babel.log
  babel_from=$(best_micros gpsbabel -t -i gpx -f "$gpx" -o magellanx -F "$work/babel.log")
  runs=$runs_saved
  rm -f "$work/babel.gpx" "$work/babel.log"
fi
rm -f "$gpx" "$back" "$work/rss"

awk -v t="$to_gpx" -v f="$floor" -v r="$to_gpx_rss" -v bt="$babel_to" 'BEGIN {
  printf "log2gpx  %8.3f s   write floor %8.3f s   ratio %5.2f   peak RSS %5.1f MB", t / 1e6, f / 1e6, t / f, r / 1024
  if (bt != "") printf "   GPSBabel 1.8 %7.3f s (%.1f x ours)", bt / 1e6, bt / t
  printf "\n" }'
awk -v t="$from_gpx" -v x="$xmlwf_time" -v r="$from_gpx_rss" -v bf="$babel_from" 'BEGIN {
  printf "gpx2log  %8.3f s   xmlwf       %8.3f s   ratio %5.2f   peak RSS %5.1f MB", t / 1e6, x / 1e6, t / x, r / 1024
  if (bf != "") printf "   GPSBabel 1.8 %7.3f s (%.1f x ours)", bf / 1e6, bf / t
  printf "\n" }'
