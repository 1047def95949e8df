# The window's controls at their places on Panel1, and what their pixels show.

# Panel1 points: the centre of each control's place.
e2e_refresh_at="240 472"
e2e_go_at="240 504"
e2e_show_time_at="104 40"  # the check box's mark
e2e_red_lamp_at="176 472"
e2e_lime_lamp_at="176 504"
# The taon sheets' boxes lie below the tab bar: measured, a sheet's point (0, 0) is
# Panel1's (2, 185), and the tabs G1 to W7 run along Panel1's y 172 from x 2, about
# 36 pixels each.
e2e_sheet_left=2
e2e_sheet_top=185

# The radio button of a structure: 0 for TableOfData, K for SystemK.
e2e_structure_at() {
  local k=$1
  if [ "$k" -le 4 ]; then echo "24 $((368 + 16 * k + 8))"; else echo "136 $((368 + 16 * (k - 5) + 8))"; fi
}

e2e_click_structure() { e2e_click_panel $(e2e_structure_at "$1"); }
e2e_click_refresh() { e2e_click_panel $e2e_refresh_at; }
e2e_click_go() { e2e_click_panel $e2e_go_at; }

# Brings the sheet of taon N (1 to 7) to the front by its tab.
e2e_click_tab() { e2e_click_panel $((e2e_sheet_left + 18 + 36 * ($1 - 1))) 172; }

# The centre of a box on the shown sheet, by its column (0, 96, 192) and row (0 to 3:
# A, B, C, D in the left column; X and Y, speed X and Y in the others).
e2e_box_at() { echo "$((e2e_sheet_left + $1 + 48)) $((e2e_sheet_top + 16 + 40 * $2 + 10))"; }

e2e_retype_box() {
  local column=$1 row=$2 text=$3
  e2e_retype_at $(e2e_box_at "$column" "$row") "$text"
}

# The colour of a point of Panel1 in a fresh screenshot.
e2e_panel_pixel_now() {
  local shot
  shot=$(e2e_shot panel)
  e2e_pixel "$shot" $((e2e_panel_left + $1)) "$2"
}

# The lamps: red lit while a run lasts, lime lit after a stop.
e2e_running_look() {
  [ "$(e2e_panel_pixel_now $e2e_red_lamp_at)" = "255,0,0" ] &&
    [ "$(e2e_panel_pixel_now $e2e_lime_lamp_at)" = "0,128,0" ]
}
e2e_stopped_look() {
  [ "$(e2e_panel_pixel_now $e2e_red_lamp_at)" = "128,0,0" ] &&
    [ "$(e2e_panel_pixel_now $e2e_lime_lamp_at)" = "0,255,0" ]
}

# The caption of LTime lies at Panel1's (56, 0); it may grow to the hand-brake panel.
e2e_time_digest() { e2e_region_digest "$1" 140 27 $((e2e_panel_left + 56)) 0; }

# The scale button ScK, K from 1 to 7, on Panel3 at Panel1's (0, 80).
e2e_click_scale() { e2e_click_panel $((8 + 40 * ($1 - 1) + 8)) 104; }

# Chooses the Nth item of the menu File (1 New, 2 Open, 3 Save as ..., 4 Exit; the
# separator is skipped) with the arrow keys, after a click on "File" in the menu bar.
e2e_choose_file_item() {
  e2e_focus_main
  xdotool mousemove --sync 17 $((e2e_menu_height / 2)) click 1
  e2e_wait_until 10 "the menu File opens" e2e_menu_open
  local i
  for ((i = 0; i < $1; i++)); do e2e_key Down; done
  e2e_key Return
}

# An open menu is a window of its own, over the field below "File".
e2e_menu_open() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$w" = "$e2e_main_window" ] && continue
    [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^Y=//p')" = "$e2e_menu_height" ] && return 0
  done
  return 1
}

# A file dialog: a visible window whose title ends with the program's name after its
# own, such as "Save As — Quondel".
e2e_file_dialog() { e2e_windows_named '?*Quondel'; }
e2e_file_dialog_shown() { [ -n "$(e2e_file_dialog)" ]; }
e2e_no_file_dialog() { [ -z "$(e2e_file_dialog)" ]; }

# The name box's completion list: a window of its own, titled like the main window,
# that opens below the top Y of the dialog while a typed name matches a file.
e2e_completion_list() {
  local w
  for w in $(e2e_windows_named Quondel); do
    [ "$w" = "$e2e_main_window" ] && continue
    [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^Y=//p')" -gt "$1" ] && echo "$w"
  done
  return 0
}
e2e_completion_shown() { [ -n "$(e2e_completion_list "$1")" ]; }

# Types NAME into the open file dialog's name box and presses Enter. When NAME is that
# of an existing file, the name box offers it in a list of its own first. Without a
# window manager that list may miss its keyboard grab, and then Enter accepts the
# dialog and leaves the list open over the main window; so the offer is taken with a
# click, as with the mouse, before Enter.
e2e_answer_file_dialog() {
  local name=$1 dialog top list WINDOW X Y WIDTH HEIGHT SCREEN
  e2e_wait_until 10 "a file dialog opens" e2e_file_dialog_shown
  dialog=$(e2e_file_dialog)
  top=$(xdotool getwindowgeometry --shell "$dialog" | sed -n 's/^Y=//p')
  e2e_focus_window "$dialog"
  e2e_type "$name"
  if [ -e "$(e2e_path work)/$name" ]; then
    e2e_wait_until 10 "the name box offers $name" e2e_completion_shown "$top"
    list=$(e2e_completion_list "$top" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$list")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    e2e_wait_until 10 "a click on the offer closes the list" eval '! e2e_completion_shown "$top"'
    e2e_focus_window "$dialog"
  fi
  e2e_key Return
  e2e_wait_until 10 "the file dialog closes after Enter" e2e_no_file_dialog
}

# Closes the error box with Enter, its one button.
e2e_close_error_box_with_enter() {
  local box
  box=$(e2e_error_boxes | head -n 1)
  e2e_focus_window "$box"
  e2e_key Return
  e2e_wait_until 10 "Enter closes the error box" e2e_no_error_box
}
