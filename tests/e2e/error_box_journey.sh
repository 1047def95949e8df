#!/usr/bin/env bash
# shellcheck disable=SC2054 # pixels are given as "X,Y=R,G,B", commas and all
# A text that is not a number in the table of data: Refresh shows the error box titled
# "Quondel" and changes nothing; Enter closes the box; once the text is a number again,
# Refresh works.
# shellcheck source=lib/journey.sh
source "$(dirname "$0")/lib/journey.sh"
program=${1:?usage: bash error_box_journey.sh PROGRAM}

e2e_begin
e2e_start_program "$program"

# The start-up table at Sc3: taon 2 (red) at x 12; typed at x 6 it is drawn at 312.
red_at_start=(364,477="$e2e_red" 312,477="$e2e_black")
red_moved=(364,477="$e2e_black" 312,477="$e2e_red")

e2e_step "the tab R2 brings taon 2's sheet to the front"
e2e_show_sheet 2 128,0,0

e2e_step "\"abc\" in EditA2, 6 in EditX2, and Refresh: the error box"
e2e_retype_box 0 0 abc
e2e_retype_box 96 0 6
e2e_click_refresh
e2e_wait_until 10 "Refresh with \"abc\" in EditA2 shows an error box titled \"Quondel\"" e2e_error_box_shown
[ "$(e2e_error_boxes | wc -l)" = 1 ] || e2e_fail "Refresh showed $(e2e_error_boxes | wc -l) error boxes, not one"

e2e_step "Enter closes the box, and the program goes on"
e2e_close_error_box_with_enter
e2e_program_running || e2e_fail "the program ended after the error box"
e2e_expect_field 5 "a failed Refresh leaves the field as it was" 5 "${red_at_start[@]}"
e2e_focus_main
e2e_retype_box 0 0 2
e2e_click_refresh
e2e_expect_field 10 "Refresh after the text is a number again draws taon 2 at its new x" 5 "${red_moved[@]}"
e2e_no_error_box || e2e_fail "Refresh of a table that holds numbers showed an error box"
e2e_expect_quiet_program
e2e_step "done"
