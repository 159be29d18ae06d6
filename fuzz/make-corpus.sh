#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# Makes the seed folders of the fuzz targets: OUTDIR/<target>/, one file per seed, from the
# fixtures in tests/data, the hand-written seeds in fuzz/seeds/<target>/ and the binary records
# written below (packed with perl, which every Debian system has).
#
#   fuzz/make-corpus.sh OUTDIR
#
# Existing files in OUTDIR are kept, so a corpus the fuzzer has grown there stays.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
data=$root/tests/data
mapfile -t targets < <(sed -n 's/^\(fuzz_[a-z_]*\).*/\1/p' "$root/fuzz/targets")
for target in "${targets[@]}"; do
  mkdir -p "$out/$target"
  if [ -d "$root/fuzz/seeds/$target" ]; then
    find "$root/fuzz/seeds/$target" -maxdepth 1 -type f -exec cp {} "$out/$target/" \;
  fi
done

# seed TARGET NAME: the seed file from standard input.
seed() { cat >"$out/$1/$2"; }

# --- fuzz_line_reader: flags byte, two shift bytes (padded inputs only), the file.
# Even flags: the file as it is, through a small buffer: "\0" 1 byte, "0" 25 bytes, "~" 64 bytes.
# "1", "3", "5", "I": the 4 KiB buffer, the file padded so that it starts 48 (shift "00") or
# 51 (shift "3\0") bytes before the end of a buffer fill, behind lines of 1023 characters ended
# by CR ("1"), one long line ("3"), two fills of lines ("5"), lines ended by CR LF ("I").
for file in "$data"/*; do
  name=$(basename "$file")
  { printf '0'; cat "$file"; } | seed fuzz_line_reader "$name"
  { printf '\0'; cat "$file"; } | seed fuzz_line_reader "$name.buffer1"
  { printf '~'; cat "$file"; } | seed fuzz_line_reader "$name.buffer64"
  for flags in 1 3 5 I; do
    { printf '%s00' "$flags"; cat "$file"; } | seed fuzz_line_reader "$name.pad$flags"
    { printf '%s3\0' "$flags"; cat "$file"; } | seed fuzz_line_reader "$name.pad$flags.cr"
  done
done

# --- fuzz_device_lines: receiver files, with and without their CRs.
for file in "$data"/*.upt "$data"/*.rte "$data"/*.log; do
  name=$(basename "$file")
  seed fuzz_device_lines "$name" <"$file"
  tr -d '\r' <"$file" | seed fuzz_device_lines "$name.lf"
done

# --- fuzz_text_to_device: name letter, date text, LF, coordinate text.
for file in "$data"/*.expected.TXT; do
  name=$(basename "$file")
  { printf 'K12/15/26\n'; tr -d '\r' <"$file"; } | seed fuzz_text_to_device "$name"
  { printf 'B15.12.2026, Tue*\n'; cat "$file"; } | seed fuzz_text_to_device "$name.crlf"
done
# 43 points: a second route of one sentence.
{
  printf 'K12/15/26\n'
  for i in $(seq 0 42); do printf '%04d27.360000 351220.700000\n' $((3000 + i)); done
} | seed fuzz_text_to_device two-routes

# --- fuzz_fast_paths: receiver files and coordinate texts, one line a LF.
for file in "$data"/*.upt "$data"/*.rte "$data"/*.log "$data"/*.TXT "$data"/*.txt; do
  tr -d '\r' <"$file" | seed fuzz_fast_paths "$(basename "$file")"
done

# --- fuzz_gpx_reader: the GPX fixtures. fuzz_gpx_round_trip: the request byte (7: every kind the
# file holds; 10: the route file, which it must hold), then the GPX.
for file in "$data"/*.gpx; do
  name=$(basename "$file")
  seed fuzz_gpx_reader "$name" <"$file"
  { printf '\007'; cat "$file"; } | seed fuzz_gpx_round_trip "$name"
  { printf '\012'; cat "$file"; } | seed fuzz_gpx_round_trip "$name.routes"
done

# --- fuzz_text_prims: "0" DecimalValue and "1" IntValue of every field of the fixtures.
n=0
for field in $(cat "$data"/*.expected.TXT | tr -d '\r'); do
  n=$((n + 1))
  printf '0%s' "${field:4}" | seed fuzz_text_prims "decimal-seconds-$n"
  printf '1%s' "${field:0:4}" | seed fuzz_text_prims "int-ddmm-$n"
done
n=0
for field in $(cut -d, -f2,4 "$data"/*.upt "$data"/*.rte "$data"/*.log | tr ',' ' ' | tr -d '\r'); do
  n=$((n + 1))
  printf '0%s' "$field" | seed fuzz_text_prims "decimal-position-$n"
done
# "2" FixedText: the double, 2 bytes of decimals, then a decimal text for a second value.
fixed() { perl -e 'print "2", pack("d< S<", $ARGV[0], $ARGV[1]), $ARGV[2]' -- "$@"; }
fixed 0.0625 3 0.0625 | seed fuzz_text_prims fixed-half-away-from-zero
fixed -0.0 6 -0 | seed fuzz_text_prims fixed-minus-zero
fixed 1.7976931348623157e308 0 1e308 | seed fuzz_text_prims fixed-largest-double
fixed 4.9406564584124654e-324 400 4.9406564584124654e-324 | seed fuzz_text_prims fixed-subnormal
fixed NaN 6 nan | seed fuzz_text_prims fixed-nan
fixed -Inf 3 -1e400 | seed fuzz_text_prims fixed-minus-infinity
fixed 1180591620717411303424 0 1180591620717411303424 | seed fuzz_text_prims fixed-2-to-the-70
fixed 999.9996 3 0.9995 | seed fuzz_text_prims fixed-carry
fixed 27.36 6 59.940000 | seed fuzz_text_prims fixed-seconds
fixed 123456789012345.67 17 0.1 | seed fuzz_text_prims fixed-17-decimals
fixed 0.1 400 0.30000000000000004 | seed fuzz_text_prims fixed-400-decimals
# "3" IntText and HexText: int32, uint32, width + 16.
ints() { perl -e 'print "3", pack("l< L< S<", $ARGV[0], $ARGV[1], $ARGV[2] + 16)' -- "$@"; }
ints -2147483648 26 1 | seed fuzz_text_prims int-text-min
ints 2147483647 4294967295 1 | seed fuzz_text_prims int-text-max
ints 0 0 0 | seed fuzz_text_prims int-text-zero
ints -5 256 -16 | seed fuzz_text_prims int-text-negative-width
ints 1000 10 1024 | seed fuzz_text_prims int-text-wide
# "5" CopyText: int64 start, int64 count, the text.
copy() { perl -e 'print "5", pack("q< q<", $ARGV[0], $ARGV[1]), $ARGV[2]' -- "$@"; }
copy -7 4 ABCDEF | seed fuzz_text_prims copy-start-below-one
copy 0 2 ABCDEF | seed fuzz_text_prims copy-start-zero
copy 7 1 ABCDEF | seed fuzz_text_prims copy-beyond-the-end
copy -9223372036854775808 9223372036854775807 ABCDEF | seed fuzz_text_prims copy-extremes
copy 9223372036854775807 1 ABCDEF | seed fuzz_text_prims copy-largest-start
copy 1 -9223372036854775808 '' | seed fuzz_text_prims copy-empty-text

# --- fuzz_projections: latitude, longitude, northing, easting, value (doubles); selector, zone,
# zoneGiven, precision, decimals (int32); separator.
record() { perl -e 'print pack("d<5 l<5 a1", @ARGV)' -- "$@"; }
record 32.164462 34.817097 3560112 671340 32.1644621758783 0 0 0 12 8 . |
  seed fuzz_projections self-test
record 32.16446205416667 34.817094582222225 -3560112 671340 1174656.3 1 37 1 7 0 , |
  seed fuzz_projections bessel-given-zone
record 90 33 10000000 500000 12345678 0 36 0 7 0 . | seed fuzz_projections north-pole
record -90 -180 -10000000 500000 -12345678 0 0 0 7 2 . | seed fuzz_projections south-pole
record 84 179.99999999999997 0 0 9999999.6 0 60 0 7 0 . | seed fuzz_projections last-zone
record -80 -177 -0.0 -0.0 -0.4 1 1 0 7 0 . | seed fuzz_projections first-zone
record NaN Inf NaN -Inf NaN 0 0 0 7 2 . | seed fuzz_projections not-finite
record -0.0 4.9406564584124654e-324 1e308 -1e308 -1.7976931348623157e308 0 2147483647 1 2 0 E |
  seed fuzz_projections extremes
record 45 200 6439888.02 671339.992 0.1 0 -2147483648 0 30 20 - |
  seed fuzz_projections outside-the-domain
record 31.778 35.2354 1131700.128 172387.937 0.0625 0 36 0 18 3 . |
  seed fuzz_projections israeli-grids
