#!/usr/bin/env bash
# shellcheck disable=SC2054 # pixels are given as "X,Y=R,G,B", commas and all
# A user's first runs: the window opens at the top left corner titled "Quondel" with
# the start-up taons drawn; Enter starts a run and the taons leave trails; Esc stops it
# and the field stays still; Enter starts another, and Alt+X during it ends the program
# with exit code 0.
# shellcheck source=lib/journey.sh
source "$(dirname "$0")/lib/journey.sh"
program=${1:?usage: bash window_journey.sh PROGRAM}

e2e_begin
e2e_start_program "$program"

e2e_step "the window \"Quondel\" stands at (0, 0)"
left=$(e2e_left_of "$e2e_main_window")
top=$(e2e_top_of "$e2e_main_window")
[ "$left,$top" = "0,0" ] || e2e_fail "the window stands at ($left, $top), not (0, 0)"

e2e_step "the start-up taons are drawn and neither lamp is lit"
# The start-up table at Sc3: taon 1 (lime) and taon 2 (red) on the bottom row, five
# taons in all, none at the field's centre.
e2e_expect_field 10 "the start-up taons" 5 \
  "156,477=$e2e_lime" "364,477=$e2e_red" "260,260=$e2e_black"
e2e_idle_look || e2e_fail "a lamp is lit before the first run"

e2e_step "Enter starts a run: the red lamp lights and the taons leave trails"
e2e_key Return
e2e_wait_until 10 "Enter lights the red lamp" e2e_running_look
trails_drawn() {
  local shot
  shot=$(e2e_shot trails)
  [ "$(e2e_non_black_in_field "$shot")" -gt 25 ]
}
e2e_poll_until 30 trails_drawn || e2e_fail "no trails 30 s after Enter"

e2e_step "Esc stops the run: the lime lamp lights and the field stays as it is"
e2e_key Escape
e2e_wait_until 10 "Esc lights the lime lamp" e2e_stopped_look
shot=$(e2e_shot stopped)
field_at_stop=$(e2e_region_digest "$shot" 493 526 0 0)
# Nothing to poll for: the check is that nothing changes for a while.
sleep 1
shot=$(e2e_shot still)
[ "$(e2e_region_digest "$shot" 493 526 0 0)" = "$field_at_stop" ] || e2e_fail "the field still changes after Esc"

e2e_step "Enter starts a second run, and Alt+X during it ends the program with exit code 0"
e2e_key Return
e2e_wait_until 10 "Enter starts the second run" e2e_running_look
e2e_key alt+x
e2e_wait_program_exit 20
[ "$e2e_exit_status" = 0 ] || e2e_fail "Alt+X during a run: exit code $e2e_exit_status, expected 0"

e2e_expect_quiet_program
e2e_step "done"
