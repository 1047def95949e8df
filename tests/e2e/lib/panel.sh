# shellcheck shell=bash
# The controls on Panel1 at their places, and what their pixels show. Places are
# Panel1 points, the centre of each control's place; Panel1 lies at client x 493.

e2e_refresh_at=(240 472)
e2e_go_at=(240 504)
e2e_show_time_at=(104 40) # the check box's mark
e2e_red_lamp_at=(176 472)
e2e_lime_lamp_at=(176 504)
# The sheets of the table of data lie below the tab bar. Measured: a sheet's point
# (0, 0) is Panel1's (2, 185); the tabs G1 to W7 run along Panel1's y 172 from x 2,
# 36 pixels each with DejaVu, about 39 with Liberation: a click every 37 pixels
# hits each of them with either face.
e2e_sheet_left=2
e2e_sheet_top=185

# The radio button of a structure: 0 for TableOfData, K for SystemK.
e2e_click_structure() {
  local k=$1
  if [ "$k" -le 4 ]; then
    e2e_click_panel 24 $((368 + 16 * k + 8))
  else
    e2e_click_panel 136 $((368 + 16 * (k - 5) + 8))
  fi
}

# The scale button ScK, K from 1 to 7, on Panel3 at Panel1's (0, 80).
e2e_click_scale() { e2e_click_panel $((8 + 40 * ($1 - 1) + 8)) 104; }

e2e_click_refresh() { e2e_click_panel "${e2e_refresh_at[@]}"; }
e2e_click_go() { e2e_click_panel "${e2e_go_at[@]}"; }
e2e_click_show_time() { e2e_click_panel "${e2e_show_time_at[@]}"; }

# Brings the sheet of taon N (1 to 7) to the front by its tab.
e2e_click_tab() { e2e_click_panel $((e2e_sheet_left + 18 + 37 * ($1 - 1))) 172; }

# Replaces the text of a box of the sheet in front, named by its column (0, 96 or 192
# as placed on the sheet) and row (0 to 3): A to D are column 0, X and Y column 96,
# the speeds column 192.
e2e_retype_box() {
  local column=$1 row=$2 text=$3
  e2e_retype_at $((e2e_sheet_left + column + 48)) $((e2e_sheet_top + 16 + 40 * row + 10)) "$text"
}

# How many pixels of a label of the sheet in front, by its row (0 to 3 for A to D),
# have the colour "R,G,B": the labels' colours tell the sheets apart.
e2e_label_colour_count() {
  local shot=$1 row=$2 colour=$3
  e2e_count_colour "$shot" "$colour" 97 13 $((e2e_panel_left + e2e_sheet_left)) $((e2e_sheet_top + 40 * row))
}

# e2e_show_sheet TAON COLOUR: clicks the tab of the taon and waits until its sheet is in
# front, told by the colour of its label "Parametr A" (r,g,b).
e2e_show_sheet() {
  local taon=$1 colour=$2
  e2e_click_tab "$taon"
  e2e_wait_until 10 "the sheet of taon $taon shows its label \"Parametr A$taon\" in $colour" \
    _e2e_sheet_label_shown "$colour"
}
_e2e_sheet_label_shown() {
  local shot
  shot=$(e2e_shot tab)
  [ "$(e2e_label_colour_count "$shot" 0 "$1")" -gt 0 ]
}

# The colour of a point of Panel1 in a fresh screenshot.
e2e_panel_pixel_now() {
  local shot
  shot=$(e2e_shot panel)
  e2e_pixel "$shot" $((e2e_panel_left + $1)) "$2"
}

# The lamps: neither lit before the first run, red lit while a run lasts, lime lit
# after a stop.
e2e_idle_look() {
  [ "$(e2e_panel_pixel_now "${e2e_red_lamp_at[@]}")" = "128,0,0" ] &&
    [ "$(e2e_panel_pixel_now "${e2e_lime_lamp_at[@]}")" = "0,128,0" ]
}
e2e_running_look() {
  [ "$(e2e_panel_pixel_now "${e2e_red_lamp_at[@]}")" = "255,0,0" ] &&
    [ "$(e2e_panel_pixel_now "${e2e_lime_lamp_at[@]}")" = "0,128,0" ]
}
e2e_stopped_look() {
  [ "$(e2e_panel_pixel_now "${e2e_red_lamp_at[@]}")" = "128,0,0" ] &&
    [ "$(e2e_panel_pixel_now "${e2e_lime_lamp_at[@]}")" = "0,255,0" ]
}

# The caption of LTime lies at Panel1's (56, 0); it may grow up to the hand-brake panel.
e2e_time_digest() { e2e_region_digest "$1" 140 27 $((e2e_panel_left + 56)) 0; }
