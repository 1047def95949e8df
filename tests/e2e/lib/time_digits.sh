# shellcheck shell=bash
# The step count that LTime shows, read off a screenshot. The digits are compared, place
# by place, with the same digits drawn by the window's own label (ltime_glyphs), since
# a glyph's pixels depend on where in the caption it stands. Only the ink counts: the
# pixels whose green is low, as in LTime's fuchsia.

e2e_time_glyphs=""  # the folder of the reference digits

# The ink pixels of IMAGE, one "X Y" line each.
_e2e_ink() {
  convert "$1" -background 'rgb(239,239,239)' -flatten txt:- |
    awk 'NR > 1 { split($1, p, /[,:]/); gsub(/[()]/, "", $2); split($2, c, ","); if (c[2] < 160) print p[1], p[2] }'
}

# e2e_learn_time_digits HELPER: the reference digits, each eight times in a row.
e2e_learn_time_digits() {
  local d
  e2e_time_glyphs=$(e2e_path glyphs)
  mkdir -p "$e2e_time_glyphs"
  "$1" "$e2e_time_glyphs" || e2e_fail "ltime_glyphs could not draw the digits"
  for d in 0 1 2 3 4 5 6 7 8 9; do _e2e_ink "$e2e_time_glyphs/$d.png" >"$e2e_time_glyphs/$d.ink"; done
}

# e2e_read_time SHOT: the number LTime shows in its place at Panel1's (56, 0). Digits
# are equally wide: the places are where the eight zeros of the reference stand, and
# each place of the caption with ink in it takes the digit whose pixels there differ
# least from its own.
e2e_read_time() {
  local caption
  caption=$(e2e_path ltime.png)
  convert "$1" -crop "140x26+$((e2e_panel_left + 56))+$e2e_menu_height" +repage "$caption"
  _e2e_ink "$caption" >"$e2e_time_glyphs/caption"
  (cd "$e2e_time_glyphs" && awk '
    FILENAME != "caption" { d = substr(FILENAME, 1, 1); ref[d, $1, $2] = 1; if (d == 0) zero[$1] = 1; next }
    { seen[$1, $2] = 1; ink[$1]++ }
    END {
      # The zeros stand apart: their first columns mark the places.
      for (x = 0; x < 200; x++) if (zero[x] && !zero[x - 1]) starts[n++] = x
      if (n != 8) { print "no eight zeros in the reference" > "/dev/stderr"; exit 1 }
      starts[8] = starts[7] + (starts[7] - starts[0]) / 7
      for (place = 0; place < 8; place++) {
        from = starts[place] - starts[0]; to = int(starts[place + 1] - starts[0])
        lit = 0
        for (x = from; x < to; x++) lit += ink[x]
        # A few pixels at the edge are the end of the glyph before.
        if (lit < 10) break
        # The font kerns some pairs ("11"), so a glyph may stand a pixel or two off the
        # place its reference has: each digit is tried a few pixels either way.
        best = ""; best_dist = 1e9
        for (d = 0; d <= 9; d++) for (shift = -3; shift <= 3; shift++) {
          dist = 0
          for (x = from; x < to; x++) for (y = 0; y < 26; y++) if (((d, x - shift, y) in ref) != ((x, y) in seen)) dist++
          if (dist < best_dist) { best_dist = dist; best = d }
        }
        number = number best
      }
      print number
    }' 0.ink 1.ink 2.ink 3.ink 4.ink 5.ink 6.ink 7.ink 8.ink 9.ink caption)
}

# e2e_read_time_settled SECONDS: the number LTime shows, once two screenshots a moment
# apart read alike, so that no screenshot caught the caption while it was redrawn.
e2e_read_time_settled() {
  local deadline=$((SECONDS + $1)) before="" now
  while :; do
    now=$(e2e_read_time "$(e2e_shot time)")
    [ -n "$now" ] && [ "$now" = "$before" ] && break
    [ "$SECONDS" -ge "$deadline" ] && e2e_fail "LTime did not read alike twice within $1 s: '$before', '$now'"
    before=$now
    sleep 0.3
  done
  echo "$now"
}
