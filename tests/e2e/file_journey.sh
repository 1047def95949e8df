#!/usr/bin/env bash
# shellcheck disable=SC2054 # pixels are given as "X,Y=R,G,B", commas and all
# Saving and opening a scenario through the real file dialogs: System7 saved, System1
# loaded over it, the file opened again brings System7's taons back, and a second Save
# writes the same bytes. The file named on the command line opens with the window, as
# from a file manager; a file that is not there is told in the error box over the window.
# shellcheck source=lib/journey.sh
source "$(dirname "$0")/lib/journey.sh"
program=${1:?usage: bash file_journey.sh PROGRAM}

e2e_begin
e2e_start_program "$program"
work=$(e2e_path work)

# System7's seven taons at Sc3, each at its position times 8.6667 from (260, 260).
system7=(156,477="$e2e_lime" 364,477="$e2e_red" 153,479="$e2e_aqua" 159,474="$e2e_lime"
  159,479="$e2e_red" 153,474="$e2e_aqua" 367,474="$e2e_white")
# System1 moves taons 1 and 2 only; the others have A = 0 and lie far off the field.
system1=(156,477="$e2e_lime" 364,477="$e2e_red" 153,479="$e2e_black" 367,474="$e2e_black")

e2e_step "System7 and Refresh"
e2e_click_structure 7
e2e_click_refresh
e2e_expect_field 10 "Refresh of System7" 7 "${system7[@]}"

e2e_step "File > Save as ... one.elec through the dialog"
e2e_choose_file_item 3
e2e_answer_file_dialog one.elec
e2e_wait_until 10 "one.elec is written with one record" e2e_has_size "$work/one.elec" 576
e2e_expect_bytes "$work/one.elec" 0 "00 00 00 00 00 00 00 80 00 40" "A of taon 1, 2, in one.elec"
e2e_expect_bytes "$work/one.elec" 560 "3b df 4f 8d 97 6e 12 83 f4 3f 00 00 00 00 00 00" \
  "the time step 0.0005 and the zero padding of one.elec"

e2e_step "System1 and Refresh replace the scenario"
e2e_focus_main
e2e_click_structure 1
e2e_click_refresh
e2e_expect_field 10 "Refresh of System1" 2 "${system1[@]}"

e2e_step "File > Open (F3) of one.elec brings System7's taons back"
e2e_focus_main
e2e_key F3
e2e_answer_file_dialog one.elec
e2e_expect_field 10 "Open of one.elec with System1 checked" 7 "${system7[@]}"

e2e_step "a second Save as ... writes the same bytes"
e2e_choose_file_item 3
e2e_answer_file_dialog two.elec
e2e_wait_until 10 "two.elec is written with one record" e2e_has_size "$work/two.elec" 576
cmp "$work/one.elec" "$work/two.elec" || e2e_fail "Save after Open wrote other bytes than the opened file"
e2e_no_error_box || e2e_fail "an error box is open after Save and Open"

e2e_step "quondel one.elec opens the window with System7's taons"
e2e_focus_main
e2e_key alt+x
e2e_wait_program_exit 10
e2e_start_program "$program" -- one.elec
e2e_expect_field 10 "the start with one.elec" 7 "${system7[@]}"
e2e_no_error_box || e2e_fail "an error box is open after the start with one.elec"

e2e_step "quondel absent.elec opens the window and tells \"File not found.\""
e2e_focus_main
e2e_key alt+x
e2e_wait_program_exit 10
e2e_start_program "$program" -- absent.elec
e2e_wait_until 10 "the error box of absent.elec" e2e_error_box_shown
e2e_close_error_box_with_enter
e2e_program_running || e2e_fail "the window closed after the error box"
e2e_step "done"
