# Starting the program, finding its windows, and its end.

e2e_main_window=""  # the X window of the main window
e2e_menu_height=""  # client y 0 lies this many pixels below the window's top

# The visible windows whose title matches the shell pattern PATTERN. The titles are
# compared here: xdotool's own patterns miss some windows, such as a title with a dash
# "—" or the list of a completer.
e2e_windows_named() {
  local w name
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    # shellcheck disable=SC2053
    [[ "$name" == $1 ]] && echo "$w"
  done
  return 0
}

# The visible windows titled "Quondel" other than the main window: error boxes.
e2e_error_boxes() {
  local w
  for w in $(e2e_windows_named Quondel); do
    [ "$w" != "$e2e_main_window" ] && echo "$w"
  done
  return 0
}
e2e_error_box_shown() { [ -n "$(e2e_error_boxes)" ]; }
e2e_no_error_box() { [ -z "$(e2e_error_boxes)" ]; }

e2e_width_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }
e2e_height_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^HEIGHT=//p'; }

e2e_find_main_window() {
  local w
  for w in $(e2e_windows_named Quondel); do
    if [ "$(e2e_width_of "$w")" = 791 ]; then
      e2e_main_window=$w
      return 0
    fi
  done
  return 1
}

# First black row of the field's column 10 in a screenshot: where the client starts.
e2e_first_black_row() {
  local shot=$1 y
  for y in $(seq 0 60); do
    [ "$(e2e_pixel_of_shot "$shot" 10 "$y")" = "0,0,0" ] && {
      echo "$y"
      return 0
    }
  done
  return 1
}

# Starts the program PROGRAM with extra environment assignments, waits for its window,
# gives it the keyboard focus and measures the menu bar. Under a bare Xvfb there is no
# window manager: the window has no frame, and the client area starts below the menu.
e2e_start_program() {
  local program=$1
  shift
  [ -x "$program" ] || e2e_fail "no program at '$program'"
  program=$(realpath "$program")
  # It starts in the session's folder "work", where its file dialogs open.
  (cd "$(e2e_path work)" && exec env "$@" "$program") >"$(e2e_path program.log)" 2>&1 &
  e2e_program_pid=$!
  e2e_wait_until 30 "the main window \"Quondel\" appears" e2e_find_main_window
  e2e_wait_until 10 "the taons of the start are drawn" e2e_any_non_black_in_field
  local height
  height=$(e2e_height_of "$e2e_main_window")
  e2e_menu_height=$((height - 526))
  local shot
  shot=$(e2e_shot menu)
  local black
  black=$(e2e_first_black_row "$shot") || e2e_fail "the field is not black at the top of column 10"
  [ "$black" = "$e2e_menu_height" ] ||
    e2e_fail "window height $height gives a menu bar of $e2e_menu_height px, the screenshot $black px"
  e2e_focus_main
}

# An ended child stays a zombie until it is waited for, so kill -0 cannot tell.
e2e_program_running() {
  local stat
  stat=$(cat "/proc/$e2e_program_pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Waits up to SECONDS for the program to end and keeps its exit code in e2e_exit_status.
e2e_program_ended() { ! e2e_program_running; }
e2e_wait_program_exit() {
  local seconds=$1
  e2e_poll_until "$seconds" e2e_program_ended || e2e_fail "the program did not end within ${seconds}s"
  e2e_exit_status=0
  wait "$e2e_program_pid" || e2e_exit_status=$?
  e2e_program_pid=""
}
