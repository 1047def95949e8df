#!/usr/bin/env bash
# A user's first runs, on a display of its own: the window opens at the top left corner
# titled "Quondel" with the start-up taons drawn; Enter starts a run and the taons leave
# trails; Esc stops it; Enter starts another, and Alt+X during it ends the program with
# exit code 0.
# Usage: window_journey.sh <path of the quondel program>
set -euo pipefail

program=${1:?usage: window_journey.sh <quondel program>}
work=$(mktemp -d)
xvfb_pid='' app_pid=''

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Xvfb picks a free display number itself and writes it to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM

# Takes a screenshot under the given name and prints its path.
screenshot() {
  import -window root "$work/$1.png"
  echo "$work/$1.png"
}
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
# Pixels of the field that are not black.
lit() { convert "$1" -crop "493x526+0+$menu" +repage -colorspace Gray -threshold 0 -format '%[fx:round(mean*w*h)]' info:; }
expect_pixel() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: pixel ($2, $3) is $got, not $4"
}

"$program" >"$work/program.log" 2>&1 &
app_pid=$!

window=$(timeout 20 xdotool search --sync --name '^Quondel$' | head -n1) || fail "no window titled Quondel"
[ "$(xdotool getwindowname "$window")" = "Quondel" ] || fail "the title is not Quondel"
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
[ "$X" -eq 0 ] && [ "$Y" -eq 0 ] || fail "the window stands at ($X, $Y), not (0, 0)"
[ "$WIDTH" -eq 791 ] || fail "the window is $WIDTH wide, not 791"
menu=$((HEIGHT - 526))  # the client area lies below the menu bar
[ "$menu" -gt 0 ] || fail "no room for the menu bar: height $HEIGHT"

# The lamps on the screen: ShapeRed and ShapeLime, centred in their circles.
red_lamp_y=$((472 + menu)) lime_lamp_y=$((504 + menu)) lamp_x=$((493 + 176))

first=$(screenshot first)
expect_pixel "$first" 156 $((477 + menu)) "srgb(0,255,0)" "taon 1 at start-up"
expect_pixel "$first" 364 $((477 + menu)) "srgb(255,0,0)" "taon 2 at start-up"
expect_pixel "$first" 260 $((260 + menu)) "srgb(0,0,0)" "the field's centre"
expect_pixel "$first" "$lamp_x" "$red_lamp_y" "srgb(128,0,0)" "the red lamp at start-up"
expect_pixel "$first" "$lamp_x" "$lime_lamp_y" "srgb(0,128,0)" "the lime lamp at start-up"
start_lit=$(lit "$first")
[ "$start_lit" -eq 5 ] || fail "$start_lit taons drawn at start-up, not 5"

xdotool windowfocus --sync "$window"
xdotool key Return
trails=''
for n in $(seq 60); do
  sleep 0.5
  running=$(screenshot "running$n")
  if [ "$(lit "$running")" -gt $((start_lit + 20)) ]; then
    trails=$running
    break
  fi
done
[ -n "$trails" ] || fail "no trails after Enter"
expect_pixel "$trails" "$lamp_x" "$red_lamp_y" "srgb(255,0,0)" "the red lamp during the run"

xdotool key Escape
sleep 0.5
stopped=$(screenshot stopped)
expect_pixel "$stopped" "$lamp_x" "$lime_lamp_y" "srgb(0,255,0)" "the lime lamp after Esc"
expect_pixel "$stopped" "$lamp_x" "$red_lamp_y" "srgb(128,0,0)" "the red lamp after Esc"
sleep 0.5
later=$(screenshot later)
field() { convert "$1" -crop "493x526+0+$menu" +repage "$2"; }  # the blinking text cursor lies elsewhere
field "$stopped" "$work/stopped-field.png"
field "$later" "$work/later-field.png"
[ "$(compare -metric AE "$work/stopped-field.png" "$work/later-field.png" null: 2>&1)" = "0" ] ||
  fail "the field still changes after Esc"

# A second run, ended by Alt+X while it lasts.
xdotool key Return
for n in $(seq 20); do
  sleep 0.25
  [ "$(pixel "$(screenshot "again$n")" "$lamp_x" "$red_lamp_y")" = "srgb(255,0,0)" ] && break
done
[ "$(pixel "$work/again$n.png" "$lamp_x" "$red_lamp_y")" = "srgb(255,0,0)" ] || fail "Enter started no second run"

xdotool key alt+x
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program still runs after Alt+X"
status=0
wait "$app_pid" || status=$?
app_pid=''
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
echo "window journey passed"
