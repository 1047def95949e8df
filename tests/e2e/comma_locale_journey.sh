#!/usr/bin/env bash
# shellcheck disable=SC2054 # pixels are given as "X,Y=R,G,B", commas and all
# Under a locale whose decimal separator is a comma, a typed "1.5" is no number: Refresh
# shows the error box. Typed "1,5" it is, and Refresh moves the taon there.
# shellcheck source=lib/journey.sh
source "$(dirname "$0")/lib/journey.sh"
program=${1:?usage: bash comma_locale_journey.sh PROGRAM}

locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' ||
  e2e_fail "the locale de_DE.UTF-8 is missing; scripts/setup.sh installs it"

e2e_begin
e2e_start_program "$program" LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 LANGUAGE=

# Taon 1 (lime) of the start-up table at Sc3: at x -12 it is drawn at 156; at x 1.5,
# 1.5 times 8.6667 from the centre, at 273.
taon1_at_start=(156,477="$e2e_lime" 273,477="$e2e_black")
taon1_moved=(156,477="$e2e_black" 273,477="$e2e_lime")

e2e_step "the tab G1 brings taon 1's sheet to the front"
e2e_show_sheet 1 0,128,0

e2e_step "\"1.5\" in EditX1 and Refresh: the error box"
e2e_retype_box 96 0 1.5
e2e_click_refresh
e2e_wait_until 10 "Refresh with \"1.5\" under a comma locale shows an error box" e2e_error_box_shown
e2e_close_error_box_with_enter
e2e_expect_field 5 "a failed Refresh leaves taon 1 where it was" 5 "${taon1_at_start[@]}"

e2e_step "\"1,5\" in EditX1 and Refresh: taon 1 moves to x 1.5"
e2e_focus_main
e2e_retype_box 96 0 1,5
e2e_click_refresh
e2e_expect_field 10 "Refresh with \"1,5\" under a comma locale" 5 "${taon1_moved[@]}"
e2e_no_error_box || e2e_fail "Refresh with \"1,5\" under a comma locale showed an error box"
e2e_expect_quiet_program
e2e_step "done"
