#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# End to end under a real X server (Xvfb, no window manager), in two scenarios:
#
# 1. 1024x768 at a scale of 1: starts wayferry, checks its place and size and that the desktop
#    shows around the receiver's outline, points at the waypoint key and clicks it, types a path
#    into the real file dialog, presses Enter, checks the output file and the status panel in a
#    screenshot; drags a text file from another program onto the text-to-route key (whose
#    caption replaces the run's report) and checks that it was converted and taken as a copy;
#    then exits through the compass-rose key and checks that the process ended.
# 2. 1920x1080 at QT_SCALE_FACTOR=2, with a track log named on the command line: checks that the
#    log was converted, that the window was moved to be wholly visible, that the skin is drawn at
#    2x (not a 1x picture enlarged), that a click at the scaled centre of the waypoint key still
#    runs its conversion, and that Escape ends the program.
# 3. 1024x768 at a scale of 1: a walk's track log, route and waypoints, each through its key and
#    the real file dialog; after each, the status panel shows the run's lines and the map page
#    drawn below them, and the window is saved for the documents.
#
# Every step waits for a condition that shows the step done (a window mapped, a file written, the
# status panel's pixels showing so many lines of text), polled up to a generous limit, never for a
# fixed time: the test holds on a machine loaded by other work.
#
#   e2e.sh WAYFERRY_BINARY DRAG_SOURCE_BINARY TEST_DATA_DIR [SCREENSHOT_COPY [SCREENS_DIR]]
#
# SCREENSHOT_COPY receives the window after scenario 1's waypoint conversion; SCREENS_DIR (made
# when missing) receives screen-track.png, screen-route.png and screen-waypoints.png of
# scenario 3. Both with the desktop around the receiver's outline transparent.
set -euo pipefail
wayferry=$1
drag_source=$2
data=$3
screenshot_copy=${4:-}
screens_dir=${5:-}
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup-deps.sh installs it)"; exit 1; }
done
magick_convert=/usr/bin/convert
[ -x "$magick_convert" ] || magick_convert=convert

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
source_pid=""
stop_app() {
  { [ -n "$source_pid" ] && kill "$source_pid" && wait "$source_pid"; } 2>/dev/null || true
  source_pid=""
  { [ -n "$app_pid" ] && kill "$app_pid" && wait "$app_pid"; } 2>/dev/null || true
  app_pid=""
}
stop_display() {
  { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" && wait "$xvfb_pid"; } 2>/dev/null || true
  xvfb_pid=""
}
cleanup() {
  stop_app
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "e2e: FAILED: $*"
  [ -f "$work/app.log" ] && sed 's/^/  wayferry: /' "$work/app.log"
  exit 1
}

# Polls a command until it succeeds; fails with WHAT when it has not within LIMIT seconds.
wait_until() {  # LIMIT WHAT COMMAND...
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what"
    sleep 0.05
  done
}
limit=60  # seconds for any one condition

has_content() { [ -s "$1" ]; }
has_ended() { ! kill -0 "$1" 2>/dev/null; }

# A display of its own: Xvfb picks a free number and writes it to the file when ready.
start_display() {  # WIDTHxHEIGHT
  rm -f "$work/display"
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_until "$limit" "Xvfb did not start: $(cat "$work/xvfb.log")" has_content "$work/display"
  export DISPLAY=:$(tr -d '[:space:]' <"$work/display")
}

# Starts wayferry with the arguments and sets `window` to its window once it is mapped. The very
# first client of a fresh Xvfb is now and then refused: then it is started once more.
start_app() {
  for attempt in 1 2; do
    "$wayferry" "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    window=$(timeout "$limit" xdotool search --sync --onlyvisible --name '^Wayferry Utility$' |
      head -n 1) && [ -n "$window" ] && return 0
    kill -0 "$app_pid" 2>/dev/null && fail "the window did not appear"
    app_pid=""
    [ "$attempt" = 2 ] && fail "the program did not start"
  done
}

# Waits for the program to end by itself and checks that it ended well.
expect_exit() {  # WHAT_ENDED_IT
  wait_until "$limit" "the program did not end after $1" has_ended "$app_pid"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status after $1"
}

# An output appears under its name only once it is complete (it is written under another name).
wait_for_file() {
  wait_until "$limit" "no output file $1" test -f "$1"
}

# The number of lines of text the status panel shows (ListBox3 at 30,107, 155 x 155, 16 logical
# pixels a line) in a window at X,Y on the screen drawn at SCALE: the 16-pixel rows with yellow
# text from the top, among the first nine, up to the first without. (Below a run's lines the map
# page draws nothing yellow but its scale bar at the bottom.)
panel_lines() {  # X Y SCALE
  local s=$3
  import -window root -crop "$((155 * s))x$((144 * s))+$(($1 + 30 * s))+$(($2 + 107 * s))" +repage \
    "$work/panel.png" 2>/dev/null || { echo -1; return; }
  "$magick_convert" "$work/panel.png" -crop "$((155 * s))x$((16 * s))" +repage -fuzz 25% \
    -fill black +opaque 'rgb(255,255,0)' -fill white -opaque 'rgb(255,255,0)' \
    -format '%[fx:round(mean*w*h)]\n' info: |
    awk -v least=$((25 * s * s)) '$1 <= least { exit } { n++ } END { print n + 0 }'
}
panel_shows() {  # X Y SCALE LINES
  [ "$(panel_lines "$1" "$2" "$3")" -eq "$4" ]
}
# A run's report: at least its LINES lines of text (the map page may follow).
panel_shows_report() {  # X Y SCALE LINES
  [ "$(panel_lines "$1" "$2" "$3")" -ge "$4" ]
}

# The pixels of the map page below a report of LINES lines and above the scale bar's band (the
# bottom 21 logical pixels), in a window at X,Y drawn at SCALE: those that are not the panel's
# olive.
map_page_pixels() {  # X Y SCALE LINES
  local s=$3 top=$((16 * $4))
  import -window root -crop "$((155 * s))x$(((134 - top) * s))+$(($1 + 30 * s))+$(($2 + (107 + top) * s))" \
    +repage "$work/map.png" 2>/dev/null || { echo -1; return; }
  "$magick_convert" "$work/map.png" -fuzz 10% -fill white +opaque 'rgb(128,128,0)' \
    -fill black -opaque 'rgb(128,128,0)' -format '%[fx:round(mean*w*h)]' info:
}

# The window at X,Y (212 x 415 at a scale of 1) saved as a picture for the documents, with the
# desktop around the receiver's outline transparent and no time stamp, so that a picture taken
# again is the same file when the window looks the same.
save_window() {  # X Y PICTURE
  import -window root -crop "212x415+$1+$2" +repage "$work/saved.png"
  "$magick_convert" "$work/saved.png" -alpha set -fill none \
    -draw 'color 0,0 floodfill' -draw 'color 211,0 floodfill' \
    -draw 'color 0,414 floodfill' -draw 'color 211,414 floodfill' \
    -define png:exclude-chunks=date,time "$3"
}

# Whether the window has the keyboard focus (the file dialog takes it by itself).
has_focus() {  # WINDOW
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# The first visible window other than the program's own, in `dialog`.
find_dialog() {
  dialog=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$window" | head -n 1 || true)
  [ -n "$dialog" ]
}

# Points at a key at X,Y of the screen and waits for its caption (LINES lines) in the status panel
# of the window at WX,WY drawn at SCALE; clicks it, waits for the file dialog and its focus, types
# the path and presses Enter.
choose_in_dialog() {  # X Y PATH WX WY SCALE LINES
  xdotool mousemove --sync "$1" "$2"
  xdotool mousemove --sync "$(($1 + 2))" "$2"
  wait_until "$limit" "the key's caption did not show" panel_shows "$4" "$5" "$6" "$7"
  xdotool click 1
  wait_until "$limit" "the file dialog did not appear" find_dialog
  wait_until "$limit" "the file dialog did not take the keyboard" has_focus "$dialog"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$3"
  # Leave the window before the dialog closes, so no movement over a key replaces the panel.
  xdotool mousemove --sync 5 5
  xdotool key Return
}

pixel() {  # PICTURE X Y
  "$magick_convert" "$1" -format "%[pixel:p{$2,$3}]" info:
}

unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# ---------------------------------------------------------------------------------------------
# 1. A screen of 1024x768 at a scale of 1
start_display 1024x768
mkdir "$work/gps"
cp "$data/waypoints.upt" "$work/gps/trip.upt"
start_app

geometry=$(xdotool getwindowgeometry "$window")
grep -q "Position: 390,240" <<<"$geometry" || fail "window not at 390,240: $geometry"
grep -q "Geometry: 212x415" <<<"$geometry" || fail "window not 212x415: $geometry"

# The window has the receiver's outline: at its corners the root window shows, not olive.
import -window root "$work/root.png"
root_colour=$(pixel "$work/root.png" 5 5)
for corner in "390 240" "601 240" "390 654" "601 654"; do
  # shellcheck disable=SC2086
  colour=$(pixel "$work/root.png" $corner)
  [ "$colour" = "$root_colour" ] || fail "window corner $corner shows $colour, not the desktop's $root_colour"
done
[ "$root_colour" != "srgb(128,128,0)" ] || fail "the root window is olive: the corners prove nothing"

# Point at the upper-left key (Image2, at 24,328 in the window) and click it.
choose_in_dialog $((390 + 24 + 24)) $((240 + 328 + 12)) "$work/gps/trip.upt" 390 240 1 2
wait_for_file "$work/gps/trip.TXT"
cmp -s "$work/gps/trip.TXT" "$data/waypoints.expected.TXT" || fail "output differs from waypoints.expected.TXT"

# The status panel (30,107, 155 x 155; 16 pixels a line) shows the caption's two lines, the
# completion line, the output's name and the figures of the waypoints with the count of notes
# (the points the text holds as north and east), yellow on olive: five lines, once the panel is
# painted after the run. The map page lies in the band below them: nothing yellow there but its
# scale bar at the bottom.
wait_until "$limit" "the status panel does not show the run's five lines" panel_shows_report 390 240 1 5
import -window root -crop 212x415+390+240 +repage "$work/window.png"
# The yellow pixels of the panel's 16-pixel rows, one count each.
mapfile -t yellow < <("$magick_convert" "$work/window.png" -crop 155x155+30+107 +repage \
  -crop 155x16 +repage -fuzz 25% -fill black +opaque 'rgb(255,255,0)' \
  -fill white -opaque 'rgb(255,255,0)' -format '%[fx:round(mean*w*h)]\n' info:)
[ "${#yellow[@]}" -eq 10 ] || fail "could not read the status panel's lines"
for row in 0 1 2 3 4; do
  [ "${yellow[$row]}" -gt 25 ] ||
    fail "status panel line $((row + 1)) shows no text (${yellow[$row]} yellow pixels)"
done
for row in 5 6 7; do
  [ "${yellow[$row]}" -eq 0 ] || fail "status panel holds more than five lines (row $((row + 1)))"
done
[ $((yellow[8] + yellow[9])) -gt 10 ] || fail "the map page has no scale bar below the lines"
if [ -n "$screenshot_copy" ]; then
  save_window 390 240 "$screenshot_copy"
fi

# Drag a text file from another program (a window at 20,20, 100 x 100) onto the text-to-route
# key (Image5, at 136,352, 41 x 25): the key's conversion runs on it, and the drop is a copy.
printf '320327.360000 351220.700000\r\n32041.500000 35130.000000\r\n' >"$work/gps/points.txt"
"$drag_source" "$work/gps/points.txt" >"$work/source.log" 2>&1 &
source_pid=$!
timeout "$limit" xdotool search --sync --onlyvisible --name '^drag source$' >/dev/null ||
  fail "the drag source did not appear"
xdotool mousemove --sync 60 60 mousedown 1
target_x=$((390 + 136 + 20))
target_y=$((240 + 352 + 12))
for step in $(seq 15); do
  xdotool mousemove --sync $((60 + (target_x - 60) * step / 15)) $((60 + (target_y - 60) * step / 15))
done
# Over the key, the drag shows its caption (two lines) in place of the run's report.
xdotool mousemove --sync $((target_x + 1)) "$target_y"
wait_until "$limit" "the drag over TXT>RTE did not show its caption" panel_shows 390 240 1 2
xdotool mouseup 1
wait_for_file "$work/gps/points.RTE"
grep -q '^\$PMGNRTE,1,1,c,1,Route 1 ' "$work/gps/points.RTE" || fail "the dropped file gave no route"
wait_until "$limit" "the drag source did not hear how the drag ended" grep -q "drag ended" "$work/source.log"
grep -qx "drag ended: copy" "$work/source.log" || fail "the drop was not taken as a copy: $(cat "$work/source.log")"
[ -f "$work/gps/points.txt" ] || fail "the dropped file is gone"

# Exit through the compass-rose key (Image6 at 88,8, 41 x 33).
xdotool mousemove --sync $((390 + 108)) $((240 + 24))
xdotool click 1
expect_exit "the exit key"
stop_display

# ---------------------------------------------------------------------------------------------
# 2. A screen of 1920x1080 at a scale of 2 (960x540 in logical pixels), a file argument
start_display 1920x1080
mkdir "$work/gps2"
cp "$data/track.log" "$work/gps2/day1.log"
cp "$data/waypoints.upt" "$work/gps2/trip.upt"
QT_SCALE_FACTOR=2 start_app "$work/gps2/day1.log"

wait_for_file "$work/gps2/day1.TXT"
cmp -s "$work/gps2/day1.TXT" "$data/track.expected.TXT" || fail "file argument: output differs from track.expected.TXT"

# At 390,240 the window (415 high) would not fit in 540: it is moved up just enough, to 125.
geometry=$(xdotool getwindowgeometry "$window")
grep -q "Position: 780,250" <<<"$geometry" || fail "scaled window not at 780,250: $geometry"
grep -q "Geometry: 424x830" <<<"$geometry" || fail "scaled window not 424x830: $geometry"

# The file argument's report shows (its five lines, at 2x): the window is painted.
wait_until "$limit" "the scaled panel does not show the file argument's report" panel_shows_report 780 250 2 5

# The skin is drawn at 2x: along the curved parts of the outline (the top and bottom 80 rows),
# fewer than half of the 2x2 blocks are single-coloured; a 1x picture enlarged has only such.
import -window root "$work/root2.png"
root_colour=$("$magick_convert" "$work/root2.png" -crop 1x1+5+5 +repage -format '#%[hex:p{0,0}]' info:)
root_colour=${root_colour:0:7}
near=0
singles=0
for band in 424x80+780+250 424x80+780+1000; do
  read -r n s < <("$magick_convert" "$work/root2.png" -crop "$band" +repage txt:- |
    awk -v root="$root_colour" -f "$here/single-coloured-blocks.awk")
  near=$((near + n))
  singles=$((singles + s))
done
echo "e2e: along the outline at 2x, $singles of $near blocks are single-coloured"
[ "$near" -gt 500 ] || fail "too few blocks along the outline ($near): is the window there?"
[ $((2 * singles)) -lt "$near" ] || fail "the skin looks enlarged from 1x: $singles of $near blocks single-coloured"

# A click at the scaled centre of the upper-left key (48,340 in the window) runs its conversion.
choose_in_dialog $((780 + 96)) $((250 + 680)) "$work/gps2/trip.upt" 780 250 2 2
wait_for_file "$work/gps2/trip.TXT"
cmp -s "$work/gps2/trip.TXT" "$data/waypoints.expected.TXT" || fail "scaled key: output differs from waypoints.expected.TXT"

# Escape ends the program (the window needs the keyboard focus: there is no window manager).
xdotool windowfocus --sync "$window"
xdotool key Escape
expect_exit "Escape"
stop_display

# ---------------------------------------------------------------------------------------------
# 3. A walk's track, route and waypoints at a scale of 1, each drawn on the map page
start_display 1024x768
mkdir "$work/walk"
cp "$data/jerusalem.log" "$work/walk/walk.log"
cp "$data/jerusalem.rte" "$work/walk/walls.rte"
cp "$data/jerusalem.upt" "$work/walk/sites.upt"
start_app
# Each key (its area's centre in the window), input, output and picture. The report has five
# lines: the caption's two, the completion line, the output's name and the figures.
for run in "72 388 walk.log walk.TXT screen-track.png" \
  "60 364 walls.rte walls.TXT screen-route.png" \
  "48 340 sites.upt sites.TXT screen-waypoints.png"; do
  read -r key_x key_y input output picture <<<"$run"
  choose_in_dialog $((390 + key_x)) $((240 + key_y)) "$work/walk/$input" 390 240 1 2
  wait_for_file "$work/walk/$output"
  wait_until "$limit" "$input: the status panel does not show the run's five lines" \
    panel_shows_report 390 240 1 5
  drawn=$(map_page_pixels 390 240 1 5)
  echo "e2e: $input: $drawn pixels of the map page below the report"
  [ "$drawn" -gt 100 ] || fail "$input: the map page is not drawn below the report ($drawn pixels)"
  if [ -n "$screens_dir" ]; then
    mkdir -p "$screens_dir"
    save_window 390 240 "$screens_dir/$picture"
  fi
done
xdotool windowfocus --sync "$window"
xdotool key Escape
expect_exit "Escape"
echo "e2e: passed"
