# shellcheck shell=bash
# Real input through the X server: keys, typing and clicks at client points.

# Panel1 lies at client x 493; every control of the window is placed relative to it.
e2e_panel_left=493

e2e_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# There is no window manager to give the keyboard focus on a click, so it is given here.
e2e_focus_window() {
  xdotool windowfocus "$1"
  e2e_wait_until 10 "window $1 has the keyboard focus" e2e_has_focus "$1"
}
e2e_focus_main() { e2e_focus_window "$e2e_main_window"; }

# Clicks the client point (X, Y).
e2e_click() { xdotool mousemove --sync "$1" $(($2 + e2e_menu_height)) click 1; }

# Clicks the point (X, Y) of Panel1.
e2e_click_panel() { e2e_click $((e2e_panel_left + $1)) "$2"; }

e2e_key() { xdotool key --delay 40 "$@"; }

e2e_type() { xdotool type --delay 30 -- "$1"; }

# Clicks into the edit box at the point (X, Y) of Panel1 and replaces its text.
e2e_retype_at() {
  e2e_click_panel "$1" "$2"
  e2e_key ctrl+a
  e2e_type "$3"
}
