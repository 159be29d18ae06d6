#!/usr/bin/env bash
# End to end under a real X server: starts wayferry under Xvfb, points at the waypoint key and
# clicks it, types a path into the real file dialog, presses Enter, checks the output file and
# the status panel in a screenshot, then exits through the compass-rose key and checks that the
# process ended.
#   e2e.sh WAYFERRY_BINARY EXPECTED_TXT INPUT_UPT [SCREENSHOT_COPY]
set -euo pipefail
wayferry=$1
expected=$2
input=$3
screenshot_copy=${4:-}

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup-deps.sh installs it)"; exit 1; }
done
magick_convert=/usr/bin/convert
[ -x "$magick_convert" ] || magick_convert=convert

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  { [ -n "$app_pid" ] && kill "$app_pid" && wait "$app_pid"; } 2>/dev/null || true
  { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" && wait "$xvfb_pid"; } 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "e2e: FAILED: $*"
  [ -f "$work/app.log" ] && sed 's/^/  wayferry: /' "$work/app.log"
  exit 1
}

# A display of its own: Xvfb picks a free number and writes it to the file when ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 100); do
  display=$(tr -d '[:space:]' <"$work/display")
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$display
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

mkdir "$work/gps"
cp "$input" "$work/gps/trip.upt"

"$wayferry" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Wayferry Utility$' | head -n 1) ||
  fail "the window did not appear"

geometry=$(xdotool getwindowgeometry "$window")
grep -q "Position: 390,240" <<<"$geometry" || fail "window not at 390,240: $geometry"
grep -q "Geometry: 212x415" <<<"$geometry" || fail "window not 212x415: $geometry"

# Point at the upper-left key (Image2, at 24,328 in the window) and click it.
key_x=$((390 + 24 + 24))
key_y=$((240 + 328 + 12))
xdotool mousemove "$key_x" "$key_y"
sleep 0.3
xdotool mousemove "$((key_x + 2))" "$key_y"
sleep 0.3
xdotool click 1

# The file dialog takes the keyboard focus by itself.
dialog=""
for _ in $(seq 50); do
  dialog=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$window" | head -n 1 || true)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "the file dialog did not appear"
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$work/gps/trip.upt"
# Leave the window before the dialog closes, so no movement over a key replaces the panel.
xdotool mousemove 5 5
sleep 0.2
xdotool key Return

for _ in $(seq 100); do
  [ -f "$work/gps/trip.TXT" ] && break
  sleep 0.1
done
sleep 0.5
[ -f "$work/gps/trip.TXT" ] || fail "no output file"
cmp -s "$work/gps/trip.TXT" "$expected" || fail "output differs from $expected"

# The status panel (30,107, 155 x 155; 16 pixels a line) shows the caption's two lines and the
# completion line below them, yellow on olive.
import -window root -crop 212x415+390+240 +repage "$work/window.png"
yellow_in_row() {
  "$magick_convert" "$work/window.png" -crop "155x16+30+$((107 + 16 * $1))" +repage \
    -fuzz 25% -fill black +opaque 'rgb(255,255,0)' -fill white -opaque 'rgb(255,255,0)' \
    -format '%[fx:round(mean*w*h)]' info:
}
for row in 0 1 2; do
  count=$(yellow_in_row "$row")
  [ "$count" -gt 40 ] || fail "status panel line $((row + 1)) shows no text ($count yellow pixels)"
done
count=$(yellow_in_row 3)
[ "$count" -eq 0 ] || fail "status panel holds more than three lines"
[ -n "$screenshot_copy" ] && cp "$work/window.png" "$screenshot_copy"

# Exit through the compass-rose key (Image6 at 88,8, 41 x 33).
xdotool mousemove $((390 + 108)) $((240 + 24))
sleep 0.2
xdotool click 1
for _ in $(seq 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after the exit key"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "e2e: passed"
