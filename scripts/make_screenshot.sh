#!/usr/bin/env bash
# Makes the README's picture, docs/quondel-run.png: the window in the middle of a run of
# System7 at Sc3, its trails drawn, under a private X server. Builds nothing: it takes
# the program's path, build/quondel by default.
#   bash scripts/make_screenshot.sh [PROGRAM]
root="$(cd "$(dirname "$0")/.." && pwd)"
program=${1:-$root/build/quondel}
output="$root/docs/quondel-run.png"
# shellcheck source=../tests/e2e/lib/journey.sh
source "$root/tests/e2e/lib/journey.sh"

e2e_begin
e2e_start_program "$program"

e2e_click_structure 7
e2e_click_refresh
e2e_click_show_time
e2e_focus_main
e2e_key Return
e2e_wait_until 10 "the run starts" e2e_running_look

# The trails of System7 reach the top of the field after about 50,000 steps, some
# 4,000 lit pixels; the picture is taken a little before, whatever the machine's speed.
picture=""
trails_long() {
  picture=$(e2e_shot run)
  [ "$(e2e_non_black_in_field "$picture")" -ge 3800 ]
}
e2e_wait_until 240 "the trails of System7 light 3800 pixels" trails_long

mkdir -p "$(dirname "$output")"
convert "$picture" -crop "$(e2e_width_of "$e2e_main_window")x$(e2e_height_of "$e2e_main_window")+0+0" \
  +repage -strip "$output"
echo "wrote $output"
