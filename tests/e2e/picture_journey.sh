#!/usr/bin/env bash
# shellcheck disable=SC2054 # pixels are given as "X,Y=R,G,B", commas and all
# The window and quondel-run draw the same field: System7 is run in the window from
# Refresh with Go and Stop, the count of its steps read off LTime, the field saved with
# F4 through the save dialog; quondel-run System7 for as many steps writes the same
# pixels.
# shellcheck source=lib/journey.sh
source "$(dirname "$0")/lib/journey.sh"
program=${1:?usage: bash picture_journey.sh QUONDEL QUONDEL_RUN LTIME_GLYPHS}
runner=${2:?usage: bash picture_journey.sh QUONDEL QUONDEL_RUN LTIME_GLYPHS}
glyphs=${3:?usage: bash picture_journey.sh QUONDEL QUONDEL_RUN LTIME_GLYPHS}

e2e_begin
e2e_learn_time_digits "$glyphs"
e2e_start_program "$program"
work=$(e2e_path work)

e2e_step "System7 and Refresh, ShowTime, and a run of about a second"
e2e_click_structure 7
e2e_click_refresh
e2e_expect_field 10 "Refresh of System7" 7 156,477="$e2e_lime" 364,477="$e2e_red" 367,474="$e2e_white"
e2e_click_show_time
e2e_click_go
e2e_wait_until 10 "Go lights the red lamp" e2e_running_look
sleep 1
# Esc presses the button, now "Stop": a second click at the same point would wait for
# a pointer motion that does not come.
e2e_focus_main
e2e_key Escape
e2e_wait_until 10 "Stop lights the lime lamp" e2e_stopped_look

e2e_step "the count of steps read off LTime"
steps=$(e2e_read_time_settled 10)
[[ "$steps" =~ ^[1-9][0-9]*$ ]] || e2e_fail "LTime does not read as a count of steps: '$steps'"
e2e_step "LTime shows $steps"

e2e_step "F4 saves the picture of the field through the save dialog"
e2e_focus_main
e2e_key F4
e2e_answer_file_dialog window.png
e2e_wait_until 10 "window.png is written" test -s "$work/window.png"

e2e_step "quondel-run System7 --steps $steps writes the same pixels"
"$runner" System7 --steps "$steps" --picture "$work/run.png" --quiet 2>"$(e2e_path run.log)" ||
  e2e_fail "quondel-run failed: $(cat "$(e2e_path run.log)")"
[ "$(identify -format '%wx%h' "$work/run.png")" = 493x526 ] || e2e_fail "quondel-run's picture is not 493x526"
differing=$(compare -metric AE "$work/window.png" "$work/run.png" null: 2>&1) || true
[ "$differing" = 0 ] ||
  e2e_fail "the window's picture and quondel-run's after $steps steps differ in $differing pixels"
lit=$(convert "$work/run.png" -fill white +opaque black -format '%[fx:round(mean*w*h)]' info:)
[ "$lit" -gt 7 ] || e2e_fail "the picture shows no trails ($lit pixels lit)"
e2e_no_error_box || e2e_fail "an error box is open"
e2e_step "done: $differing pixels differ, $lit lit"
