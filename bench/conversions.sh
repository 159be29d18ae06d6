#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# Times the file conversions of wayferry-cli on a 100 MB track log, each against a yardstick
# measured in the same run on the same (cached) files:
#   log2txt           against `wc -l` on the track log;
#   txt2upt, txt2rte  against the write floor: writing a file of their output's size from
#                     /dev/zero on the same disk.
# Each is timed twice: with its output removed before every timed run ("fresh"; the write floor
# likewise goes to a fresh file), and writing over the output of the run before ("overwrite"),
# where giving the old file's blocks back costs the file system tens of milliseconds that neither
# the conversion nor the yardstick controls. Prints the best of N runs of each, their ratio, and
# the peak RSS of each conversion.
#   bench/conversions.sh [SIZE_BYTES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-100000000}
runs=${2:-5}

source bench/common.sh
bench_build wayferry-cli
printf 'input: %s (%s bytes), best of %s runs\n' "$log" "$(stat -c %s "$log")" "$runs"

remove=""
wc_time=$(best_micros wc -l "$log")
for mode in fresh overwrite; do
  [ "$mode" = fresh ] && remove=$work/track.TXT || remove=""
  cli_time=$(best_micros "$cli" convert log2txt "$log" -o "$work/track.TXT")
  cli_rss=$(peak_rss "$cli" convert log2txt "$log" -o "$work/track.TXT")
  awk -v m="$mode" -v c="$cli_time" -v w="$wc_time" -v r="$cli_rss" -v s="$(stat -c %s "$log")" 'BEGIN {
    printf "log2txt  %-9s %8.3f s   wc -l       %8.3f s   ratio %5.2f   peak RSS %5.1f MB   (%.2f GB/s)\n",
           m, c / 1e6, w / 1e6, c / w, r / 1024, s / (c * 1e3) }'
done

cat "$work/track.TXT" >/dev/null
for kind in txt2upt txt2rte; do
  out=$work/track.$kind
  "$cli" convert "$kind" "$work/track.TXT" -o "$out" --letter K --date 12/15/26 >/dev/null
  out_size=$(stat -c %s "$out")
  for mode in fresh overwrite; do
    [ "$mode" = fresh ] && remove=$out || remove=""
    t=$(best_micros "$cli" convert "$kind" "$work/track.TXT" -o "$out" --letter K --date 12/15/26)
    [ "$mode" = fresh ] && remove=$work/floor.bin || remove=""
    floor=$(best_micros bash -c "head -c $out_size /dev/zero > '$work/floor.bin'")
    remove=""
    rss=$(peak_rss "$cli" convert "$kind" "$work/track.TXT" -o "$out" --letter K --date 12/15/26)
    awk -v k="$kind" -v m="$mode" -v c="$t" -v f="$floor" -v r="$rss" -v s="$out_size" 'BEGIN {
      printf "%s  %-9s %8.3f s   write floor %8.3f s   ratio %5.2f   peak RSS %5.1f MB   (output %d bytes)\n",
             k, m, c / 1e6, f / 1e6, c / f, r / 1024, s }'
  done
done
rm -f "$work/floor.bin" "$work/rss"
