# shellcheck shell=bash
# Screenshots of the whole screen and what their pixels say. Points are client points
# of the main window unless a name says otherwise; the window lies at (0, 0).

# Takes a screenshot into the session's folder and prints its path. Shots are numbered
# in a file, since callers take them inside command substitutions.
e2e_shot() {
  local counter number file
  counter=$(e2e_path shot-count)
  number=$(($(cat "$counter" 2>/dev/null || echo 0) + 1))
  echo "$number" >"$counter"
  file=$(e2e_path "shot-$(printf %04d "$number")-$1.png")
  import -window root "$file" || e2e_fail "cannot take a screenshot ($1)"
  echo "$file"
}

# "R,G,B" of the screen pixel (X, Y) of a screenshot.
e2e_pixel_of_shot() {
  convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:
}

# "R,G,B" of the client point (X, Y) in a screenshot.
e2e_pixel() { e2e_pixel_of_shot "$1" "$2" $(($3 + e2e_menu_height)); }

# The field: client x 0 to 492 over the full height of the client area.
e2e_field_crop() { echo "493x526+0+$e2e_menu_height"; }

# How many pixels of the field are not black.
e2e_non_black_in_field() {
  convert "$1" -crop "$(e2e_field_crop)" +repage -fill white +opaque black \
    -format '%[fx:round(mean*w*h)]' info:
}

# How many pixels of the client rectangle W x H at (X, Y) have the colour "R,G,B".
e2e_count_colour() {
  local shot=$1 colour="rgb($2)" w=$3 h=$4 x=$5 y=$6
  convert "$shot" -crop "${w}x${h}+${x}+$((y + e2e_menu_height))" +repage \
    -fill black +opaque "$colour" -fill white -opaque "$colour" \
    -format '%[fx:round(mean*w*h)]' info:
}

# A digest of the client rectangle W x H at (X, Y): equal digests, equal pixels.
e2e_region_digest() {
  local shot=$1 w=$2 h=$3 x=$4 y=$5
  convert "$shot" -crop "${w}x${h}+${x}+$((y + e2e_menu_height))" +repage rgb:- | md5sum | cut -d' ' -f1
}

# The taons' colours, as e2e_pixel prints them.
e2e_lime="0,255,0"
e2e_red="255,0,0"
e2e_aqua="0,255,255"
e2e_white="255,255,255"
e2e_black="0,0,0"

# A pixel wanted is given as "X,Y=R,G,B", a client point and its colour.
e2e_want_x() { echo "${1%%,*}"; }
e2e_want_y() { local p=${1%%=*}; echo "${p#*,}"; }

# Succeeds when SHOT has every pixel given.
e2e_shot_has() {
  local shot=$1 want
  shift
  for want in "$@"; do
    [ "$(e2e_pixel "$shot" "$(e2e_want_x "$want")" "$(e2e_want_y "$want")")" = "${want#*=}" ] || return 1
  done
}

# Succeeds when a fresh screenshot has every pixel given and, in the field, exactly
# COUNT pixels that are not black.
e2e_shows_only() {
  local count=$1 shot
  shift
  shot=$(e2e_shot shows)
  e2e_shot_has "$shot" "$@" && [ "$(e2e_non_black_in_field "$shot")" = "$count" ]
}

# What a fresh screenshot has at each pixel given, for failure messages.
e2e_seen_at() {
  local shot want x y
  shot=$(e2e_shot seen)
  for want in "$@"; do
    x=$(e2e_want_x "$want")
    y=$(e2e_want_y "$want")
    echo -n "($x,$y) $(e2e_pixel "$shot" "$x" "$y"); "
  done
  echo "$(e2e_non_black_in_field "$shot") lit pixels in the field"
}

# Waits until the field shows exactly the pixels given and COUNT lit pixels in all.
e2e_expect_field() {
  local seconds=$1 what=$2 count=$3
  shift 3
  e2e_poll_until "$seconds" e2e_shows_only "$count" "$@" ||
    e2e_fail "$what: expected $* with $count lit pixels; seen $(e2e_seen_at "$@")"
}
