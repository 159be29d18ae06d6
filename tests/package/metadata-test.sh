#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# What `cmake --install` gives the desktop: the desktop entry and the AppStream metadata pass
# their validators, the icon is there at every size, one application id and one set of file
# types run through the desktop entry, the metadata and the shared-mime-info package, and the
# file types name the receiver's files as the desktop's own MIME database sees them.
#   metadata-test.sh BUILD_DIR DATA_DIR
set -euo pipefail
export LC_ALL=C
build=$1 data=$2
missing=()
for tool in desktop-file-validate appstreamcli update-mime-database gio identify xmllint; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -f /usr/share/mime/packages/freedesktop.org.xml ] || missing+=(shared-mime-info)
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing ${missing[*]} (scripts/setup-deps.sh installs them): skipped"
  exit 77
fi
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log"; exit 1; }
share=$work/root/usr/share
id=io.github.wayferry_utility.wayferry
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
mime=$share/mime/packages/$id.xml

# The validators, with nothing at all to say about the desktop entry.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed: $out"
[ -z "$out" ] && echo "desktop-file-validate: no remarks" || fail "desktop-file-validate: $out"
out=$(LC_ALL=C.UTF-8 appstreamcli validate --no-net "$metainfo" 2>&1) ||
  fail "appstreamcli validate: $out"
if grep -qE '^[EW]:' <<<"$out"; then fail "appstreamcli validate: $out"; fi
echo "appstreamcli validate --no-net: $(tail -n 1 <<<"$out")"
xmllint --noout "$mime" || fail "$mime is not well-formed"

# The icon: the SVG, and a PNG of each size in its folder.
[ -f "$share/icons/hicolor/scalable/apps/wayferry.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/wayferry.png
  got=$(identify -format '%wx%h %[channels]' "$png" 2>&1) || { fail "no icon of $size: $got"; continue; }
  [ "$got" = "${size}x${size} srgba" ] || fail "$png is $got"
done

# One id and one icon name throughout; the desktop entry opens the files it declares.
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Icon)" = wayferry ] || fail "Icon=$(key Icon)"
[ "$(key Exec)" = "wayferry %F" ] || fail "Exec=$(key Exec)"
[ "$(xmllint --xpath 'string(/component/id)' "$metainfo")" = "$id" ] || fail "metainfo id"
[ "$(xmllint --xpath 'string(/component/launchable)' "$metainfo")" = "$id.desktop" ] ||
  fail "metainfo launchable is not $id.desktop"
# The types the program opens: the receiver's four, which our MIME package declares, and GPX,
# which shared-mime-info declares already.
desktopTypes=$(key MimeType | tr ';' '\n' | sed '/^$/d' | sort)
mimeTypes=$( (sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime"; echo application/gpx+xml) |
  sort)
metainfoTypes=$(sed -n 's/.*<mediatype>\(.*\)<\/mediatype>.*/\1/p' "$metainfo" | sort)
[ "$(wc -l <<<"$mimeTypes")" -eq 5 ] || fail "the MIME package declares: $mimeTypes"
[ "$desktopTypes" = "$mimeTypes" ] || fail "MimeType= ($desktopTypes) is not the types opened"
[ "$metainfoTypes" = "$mimeTypes" ] || fail "metainfo mediatypes are not the types opened"
grep -q 'type="application/gpx+xml"' /usr/share/mime/packages/freedesktop.org.xml ||
  fail "shared-mime-info does not declare application/gpx+xml"

# The file types as the desktop sees them: a MIME database of the freedesktop.org types and
# ours, asked through GIO as file managers ask it.
mkdir -p "$work/xdg/mime/packages" "$work/files"
cp /usr/share/mime/packages/freedesktop.org.xml "$mime" "$work/xdg/mime/packages/"
XDG_DATA_HOME="$work/xdg" XDG_DATA_DIRS="$work/xdg" update-mime-database "$work/xdg/mime" ||
  fail "update-mime-database refused the types"
cp "$data/waypoints.upt" "$work/files/trip.upt"
cp "$data/waypoints.upt" "$work/files/TRIP2.UPT"
cp "$data/route.rte" "$work/files/route.Rte"
cp "$data/track.log" "$work/files/day1.log"
cp "$data/track.log" "$work/files/DAY2.LOG"
cp "$data/route.rte" "$work/files/route-without-extension"
cp "$data/track.log" "$work/files/track-without-extension"
cp "$data/makers-line.gs" "$work/files/Jerusalem.GS"
cp "$data/makers-line.gs" "$work/files/caches-without-extension"
printf 'Dec 16 06:37:02 started\n' >"$work/files/server.log"
printf 'not a receiver file\n' >"$work/files/notes.txt"
while read -r file expected; do
  got=$(XDG_DATA_HOME="$work/xdg" XDG_DATA_DIRS="$work/xdg" \
    gio info -a standard::content-type "$work/files/$file" | sed -n 's/.*content-type: //p')
  if [ "$got" = "$expected" ]; then
    echo "ok      $file: $got"
  else
    fail "$file: $got, not $expected"
  fi
done <<'EOF_CASES'
trip.upt application/x-magellan-waypoints
TRIP2.UPT application/x-magellan-waypoints
route.Rte application/x-magellan-route
day1.log application/x-magellan-track
DAY2.LOG application/x-magellan-track
route-without-extension application/x-magellan-route
track-without-extension application/x-magellan-track
Jerusalem.GS application/x-magellan-geocaches
caches-without-extension application/x-magellan-geocaches
server.log text/x-log
notes.txt text/plain
EOF_CASES

if [ "$failures" -ne 0 ]; then exit 1; fi
