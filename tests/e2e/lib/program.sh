# shellcheck shell=bash
# Starting the program, finding its windows, and its end.

e2e_main_window=""  # the X window of the main window
e2e_menu_height=""  # client y 0 lies this many pixels below the window's top
e2e_exit_status=""  # the program's exit code, once it has ended

# The visible windows whose title matches the shell pattern PATTERN. The titles are
# compared here: xdotool's own patterns miss some windows, such as those whose title
# holds a dash "—".
e2e_windows_named() {
  local w name
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    # shellcheck disable=SC2053 # the pattern is meant to match
    [[ "$name" == $1 ]] && echo "$w"
  done
  return 0
}

e2e_geometry_of() { xdotool getwindowgeometry --shell "$1" | sed -n "s/^$2=//p"; }
e2e_left_of() { e2e_geometry_of "$1" X; }
e2e_top_of() { e2e_geometry_of "$1" Y; }
e2e_width_of() { e2e_geometry_of "$1" WIDTH; }
e2e_height_of() { e2e_geometry_of "$1" HEIGHT; }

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

# The first black row of column 10 in a screenshot: where the field, and so the
# client area, starts.
e2e_first_black_row() {
  local shot=$1 y
  for y in $(seq 0 60); do
    if [ "$(e2e_pixel_of_shot "$shot" 10 "$y")" = "0,0,0" ]; then
      echo "$y"
      return 0
    fi
  done
  return 1
}

e2e_any_non_black_in_field() {
  local shot
  shot=$(e2e_shot start)
  [ "$(e2e_non_black_in_field "$shot")" -gt 0 ]
}

# Starts PROGRAM with extra environment assignments ("NAME=VALUE"...) and, after "--",
# its arguments, in the session's folder "work", where its file dialogs open; waits for
# its window, measures the menu bar and gives the window the keyboard focus. Under a bare
# Xvfb there is no window manager: the window has no frame, and the client area starts
# right below the menu.
e2e_start_program() {
  local program=$1 height shot black assignments=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    assignments+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  [ -x "$program" ] || e2e_fail "no program at '$program'"
  program=$(realpath "$program")
  (cd "$(e2e_path work)" && exec env "${assignments[@]}" "$program" "$@") >"$(e2e_path program.log)" 2>&1 &
  e2e_program_pid=$!
  echo "$e2e_program_pid" >"$(e2e_path program.pid)"
  e2e_wait_until 30 "the main window \"Quondel\" appears" e2e_find_main_window
  height=$(e2e_height_of "$e2e_main_window")
  e2e_menu_height=$((height - 526))
  e2e_wait_until 10 "the taons of the start are drawn" e2e_any_non_black_in_field
  shot=$(e2e_shot menu)
  black=$(e2e_first_black_row "$shot") || e2e_fail "the field is not black at the top of column 10"
  [ "$black" = "$e2e_menu_height" ] ||
    e2e_fail "the window's height $height gives a menu bar of $e2e_menu_height px, the screenshot $black px"
  e2e_focus_main
}

# An ended child stays a zombie until it is waited for, so kill -0 cannot tell.
e2e_program_running() {
  local stat
  stat=$(cat "/proc/$e2e_program_pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}
e2e_program_ended() { ! e2e_program_running; }

# Waits up to SECONDS for the program to end and keeps its exit code.
e2e_wait_program_exit() {
  e2e_poll_until "$1" e2e_program_ended || e2e_fail "the program did not end within $1 s"
  e2e_exit_status=0
  wait "$e2e_program_pid" || e2e_exit_status=$?
  e2e_program_pid=""
}

# Fails unless the program has written nothing (Qt writes its warnings there).
e2e_expect_quiet_program() {
  local log
  log=$(e2e_path program.log)
  [ ! -s "$log" ] || e2e_fail "the program wrote: $(head -c 2000 "$log")"
}
