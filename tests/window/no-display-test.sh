#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# `wayferry` where no window can be shown: with an empty environment (no DISPLAY, no
# WAYLAND_DISPLAY, no QT_QPA_PLATFORM), and with a display that no X server answers, named by
# DISPLAY or by -display. Each time it
# must say so in one line on standard error, naming wayferry-cli, print nothing on standard
# output, and exit 1 (not abort).
#   no-display-test.sh WAYFERRY_BINARY
set -uo pipefail
wayferry=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

check() {  # WHAT, the environment words for env -i, then -- and the program's arguments
  local what=$1
  shift
  local environment=()
  while [ "$1" != -- ]; do
    environment+=("$1")
    shift
  done
  shift
  local status=0
  env -i "${environment[@]}" "$wayferry" "$@" >"$work/out" 2>"$work/err" || status=$?
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q "wayferry-cli" "$work/err" ||
    [ -s "$work/out" ]; then
    echo "no display ($what): status $status, $lines lines on standard error:"
    sed 's/^/  /' "$work/err" "$work/out"
    failed=1
  else
    echo "no display ($what): $(cat "$work/err")"
  fi
}

check "empty environment" --
# No X server listens on a display of that number (its socket would be /tmp/.X11-unix/X65000).
check "display not answering" DISPLAY=:65000 HOME="$work" --
check "-display not answering" HOME="$work" -- -display :65000 trip.upt
exit "$failed"
