#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# --version of both programs gives the project's version, and the window program answers
# --version and --help without a display; debian/changelog carries the same version.
#   version-test.sh PROJECT_VERSION DEBIAN_CHANGELOG WAYFERRY_CLI [WAYFERRY]
set -euo pipefail
version=$1 changelog=$2 cli=$3 window=${4:-}
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The first changelog line: "wayferry (VERSION[-REVISION]) DISTRIBUTION; urgency=...".
debianVersion=$(sed -n '1s/^wayferry (\([^)]*\)).*/\1/p' "$changelog")
[ "${debianVersion%-*}" = "$version" ] ||
  fail "debian/changelog has version '$debianVersion', CMakeLists.txt has '$version'"

out=$("$cli" --version) || fail "wayferry-cli --version exited $?"
[ "$out" = "wayferry-cli $version" ] || fail "wayferry-cli --version printed '$out'"

if [ -n "$window" ]; then
  # No display at all: a program that started Qt's xcb platform here would fail to connect.
  noDisplay=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb)
  out=$("${noDisplay[@]}" "$window" --version 2>&1) || fail "wayferry --version exited $?"
  [ "$out" = "wayferry $version" ] || fail "wayferry --version printed '$out'"
  out=$("${noDisplay[@]}" "$window" --help 2>&1) || fail "wayferry --help exited $?"
  [[ $out == "usage: wayferry "* ]] || fail "wayferry --help printed '$out'"
  # Any other argument still starts the window, which fails here for want of a display: so the
  # answers above did come before Qt started. (Qt aborts; the inner shell keeps its report.)
  if bash -c '"$@"; exit' _ "${noDisplay[@]}" timeout 10 "$window" --no-such-option >/dev/null 2>&1; then
    fail "wayferry --no-such-option ran without a display"
  fi
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "version $version: wayferry-cli${window:+, wayferry} and debian/changelog agree"
