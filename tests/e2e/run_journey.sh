#!/usr/bin/env bash
# A run as a new user makes it: System3, Refresh, Enter; the trails grow; ShowTime
# shows the count; Esc stops it and nothing moves any more. During a second run Save
# as ... writes the scenario as loaded and the run goes on; Alt+X then ends the
# program with exit code 0.
# shellcheck source=lib/journey.sh
source "$(dirname "$0")/lib/journey.sh"
program=${1:?usage: bash run_journey.sh PROGRAM}

e2e_begin
e2e_start_program "$program"

e2e_step "System3 and Refresh draw its three taons alone"
e2e_click_structure 3
e2e_click_refresh
# Taons 1 to 3 of System3 at Sc3: lime, red and aqua; the other four have A = 0.
e2e_expect_field 10 "Refresh of System3 draws its taons 1 to 3 alone" 3 \
  "156,477=$e2e_lime" "364,477=$e2e_red" "153,479=$e2e_aqua"

e2e_step "Enter starts the run at Sc7 and the trails grow from one screenshot to the next"
# System3 leaves the field within a second or two at Sc3; at Sc7 its trails stay in view
# for some seconds.
e2e_click_scale 7
e2e_focus_main
e2e_key Return
e2e_wait_until 10 "Enter lights the red lamp" e2e_running_look
lit=3
trails_longer() {
  local shot count
  shot=$(e2e_shot trails)
  count=$(e2e_non_black_in_field "$shot")
  [ "$count" -gt "$lit" ] || return 1
  lit=$count
}
for _ in 1 2 3; do
  before=$lit
  e2e_poll_until 20 trails_longer || e2e_fail "the trails stopped growing at $before lit pixels during the run"
done
e2e_step "trails lit $lit pixels"

e2e_step "ShowTime makes LTime count the steps"
shot=$(e2e_shot time-hidden)
hidden=$(e2e_time_digest "$shot")
e2e_click_show_time
time_changed() {
  local shot digest
  shot=$(e2e_shot time-shown)
  digest=$(e2e_time_digest "$shot")
  [ "$digest" != "$shown" ] || return 1
  shown=$digest
}
shown=$hidden
e2e_poll_until 10 time_changed || e2e_fail "LTime still shows 0 with ShowTime checked during a run"
first=$shown
e2e_poll_until 10 time_changed || e2e_fail "LTime stopped changing during the run"
[ "$shown" != "$first" ] || e2e_fail "LTime went back to an earlier picture"

e2e_step "Esc stops the run: the lime lamp lights, LTime and the field stay as they are"
e2e_key Escape
e2e_wait_until 10 "Esc lights the lime lamp" e2e_stopped_look
shot=$(e2e_shot stopped)
time_at_stop=$(e2e_time_digest "$shot")
field_at_stop=$(e2e_region_digest "$shot" 493 526 0 0)
# Nothing to poll for: the check is that nothing changes for a while.
sleep 1.5
shot=$(e2e_shot still)
[ "$(e2e_time_digest "$shot")" = "$time_at_stop" ] || e2e_fail "LTime changed after Esc stopped the run"
[ "$(e2e_region_digest "$shot" 493 526 0 0)" = "$field_at_stop" ] || e2e_fail "the field changed after the stop"

e2e_step "Save as ... during a second run writes System3 as loaded, and the run goes on"
e2e_key Return
e2e_wait_until 10 "Enter starts the second run" e2e_running_look
e2e_choose_file_item 3
e2e_answer_file_dialog running.elec
saved=$(e2e_path work)/running.elec
e2e_wait_until 10 "running.elec is written with one record" e2e_has_size "$saved" 576
# Taon 1's x is -12 and its speed y -2 as Refresh loaded them; the run has moved both.
e2e_expect_bytes "$saved" 280 "00 00 00 00 00 00 00 c0 02 c0" "x of taon 1 saved during a run"
e2e_expect_bytes "$saved" 490 "00 00 00 00 00 00 00 80 00 c0" "speed y of taon 1 saved during a run"
shot=$(e2e_shot saved)
time_after_save=$(e2e_time_digest "$shot")
time_moves() {
  local shot
  shot=$(e2e_shot time)
  [ "$(e2e_time_digest "$shot")" != "$time_after_save" ]
}
e2e_wait_until 10 "LTime counts on after Save as ... during the run" time_moves
e2e_running_look || e2e_fail "the run lost its running look after Save as ..."

e2e_step "Alt+X during the run ends the program with exit code 0"
e2e_focus_main
e2e_key alt+x
e2e_wait_program_exit 20
[ "$e2e_exit_status" = 0 ] || e2e_fail "Alt+X during a run: exit code $e2e_exit_status, expected 0"

e2e_expect_quiet_program
e2e_step "done"
