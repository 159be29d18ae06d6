#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# A command line built with one more row in the table of kinds (and nothing else changed) knows
# the kind: its help lists it, and a conversion of that kind runs and writes its output.
#   extra-kind-test.sh WAYFERRY_CLI_WITH_THE_EXTRA_KIND
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" convert --help | grep -q '^ *txt2low   coordinate text *-> the same text in lower case' ||
  { echo "FAILED: the help does not list txt2low"; exit 1; }
# Its input is coordinate text, which is checked as every kind that reads it checks it: positions
# (digits alone, which lower case leaves as they are) and blank lines.
printf '320327.360000 351220.700000\r\n\r\n32041.5 35130\r\n' >"$work/Trip.txt"
out=$("$cli" convert txt2low "$work/Trip.txt")
[ "$out" = "$work/Trip.LOW" ] || { echo "FAILED: printed $out"; exit 1; }
[ "$(cat "$work/Trip.LOW")" = "$(printf '320327.360000 351220.700000\r\n\r\n32041.5 35130\r')" ] ||
  { echo "FAILED: wrote $(od -c "$work/Trip.LOW")"; exit 1; }
echo "txt2low converts: $(tr -d '\r' <"$work/Trip.LOW" | tr '\n' ' ')"
