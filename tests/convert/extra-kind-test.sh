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
printf 'ABC 12.5X\r\nDeF\r\n' >"$work/Trip.txt"
out=$("$cli" convert txt2low "$work/Trip.txt")
[ "$out" = "$work/Trip.LOW" ] || { echo "FAILED: printed $out"; exit 1; }
[ "$(cat "$work/Trip.LOW")" = "$(printf 'abc 12.5x\r\ndef\r')" ] ||
  { echo "FAILED: wrote $(od -c "$work/Trip.LOW")"; exit 1; }
echo "txt2low converts: $(tr -d '\r' <"$work/Trip.LOW" | tr '\n' ' ')"
