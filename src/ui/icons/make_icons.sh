#!/usr/bin/env bash
# Draws the window icon, seven taons with their trails on the black field, at each
# size the window offers, in the 16 colours of the classic palette.
# Needs ImageMagick's convert. Run it from anywhere; it writes next to itself.
set -euo pipefail
cd "$(dirname "$0")"

# trail colour, dot colour, trail path and dot centre, on a 32 by 32 grid
taons=(
  "#008000 #00ff00 M4,27Q8,15_14,12 14,12"
  "#800000 #ff0000 M28,27Q24,15_18,12 18,12"
  "#008080 #00ffff M5,5Q12,9_12,18 12,18"
  "#008000 #00ff00 M27,5Q22,10_21,18 21,18"
  "#800000 #ff0000 M2,17Q9,20_15,23 15,23"
  "#008080 #00ffff M30,15Q25,22_20,25 20,25"
  "#808080 #ffffff M13,2Q19,4_16,8 16,8"
)

for size in 32 48 64 128 256; do
  scale=$(awk -v s="$size" 'BEGIN { print s / 32 }')
  draw="scale $scale,$scale stroke-linecap round fill none stroke-width 1.4"
  for taon in "${taons[@]}"; do
    read -r trail dot path centre <<<"$taon"
    draw+=" stroke '$trail' path '${path//_/ }'"
  done
  for taon in "${taons[@]}"; do
    read -r trail dot path centre <<<"$taon"
    x=${centre%,*} y=${centre#*,}
    draw+=" stroke none fill '$dot' circle $x,$y $(awk -v x="$x" 'BEGIN { print x + 1.7 }'),$y"
  done
  convert -size "${size}x${size}" xc:black -draw "$draw" -dither None -colors 16 -depth 8 -strip "quondel-$size.png"
done
