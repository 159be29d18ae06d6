#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# The 100 MB track log converted through the window (Image8Click, echo lists filled) against the
# command-line converter on the same file, in the same run: best of N each, their ratio, and the
# window program's peak RSS against the input's size. The output is removed before each timed run
# of either, so that neither pays for giving an old output's blocks back.
#   bench/window.sh [SIZE_BYTES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-100000000}
runs=${2:-5}

source bench/common.sh
bench_build wayferry-cli window_bench
window=$PWD/build-bench/bench/window_bench
input_size=$(stat -c %s "$log")

best_cli="" best_window="" rss=0
for _ in $(seq "$runs"); do
  rm -f "$work/track.TXT"
  start=$(date +%s%N)
  "$cli" convert log2txt "$log" >/dev/null
  t=$(( ($(date +%s%N) - start) / 1000 ))
  { [ -z "$best_cli" ] || [ "$t" -lt "$best_cli" ]; } && best_cli=$t
  rm -f "$work/track.TXT"
  read -r seconds lines_in lines_out < <(/usr/bin/time -o "$work/rss" -f '%M' "$window" "$log")
  t=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1e6 }')
  { [ -z "$best_window" ] || [ "$t" -lt "$best_window" ]; } && best_window=$t
  r=$(tail -n 1 "$work/rss")
  [ "$r" -gt "$rss" ] && rss=$r
done
awk -v c="$best_cli" -v w="$best_window" -v r="$rss" -v s="$input_size" -v i="$lines_in" -v o="$lines_out" 'BEGIN {
  printf "input %d bytes, %d lines read, %d lines written\n", s, i, o
  printf "Image8Click %8.3f s   wayferry-cli log2txt %8.3f s   ratio %5.2f\n", w / 1e6, c / 1e6, w / c
  printf "window peak RSS %6.1f MB = %.2f x the input\n", r / 1024, r * 1024 / s }'
rm -f "$work/rss"
