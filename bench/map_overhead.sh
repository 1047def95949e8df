#!/bin/bash
# What --map adds to a family, measured from the command line in one go: the same
# family of System7 over two fields with and without --map, in turns (ABAB...), so
# that both see the machine alike; the ratio of their median wall times (goal: at
# most 1.01), and the time of drawing the map alone from the summary (--map-from).
#
#   bench/map_overhead.sh build/quondel-run [SIDE] [STEPS] [JOBS] [TURNS]
#   (a family of SIDE x SIDE runs; default 20 x 20 runs of 5000 steps, --jobs 6, 3 turns)
set -euo pipefail
run=${1:-build/quondel-run}
side=${2:-20}
steps=${3:-5000}
jobs=${4:-6}
turns=${5:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
load=$(cut -d' ' -f1 /proc/loadavg)

seconds() { local start=$(date +%s.%N); "$@"; echo "$(date +%s.%N) - $start" | bc -l; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

family=("$run" System7 --vary "A3=0.5:1.5:$side" --vary "D1=1:3:$side" --steps "$steps" --threads 1
  --jobs "$jobs" --stop-apart 30 --quiet)
: >"$dir/plain"
: >"$dir/map"
for ((i = 0; i < turns; ++i)); do
  rm -f "$dir"/s*.csv
  seconds "${family[@]}" --summary "$dir/s1.csv" >>"$dir/plain"
  seconds "${family[@]}" --summary "$dir/s2.csv" --map "$dir/m.png" >>"$dir/map"
done
plain=$(median <"$dir/plain")
with_map=$(median <"$dir/map")
drawn=$(seconds "$run" --map-from "$dir/s2.csv" --map-of spread "$dir/again.png" --quiet)
printf 'family of %d runs x %d steps, --jobs %d, load before: %s\n' "$((side * side))" "$steps" "$jobs" "$load"
printf 'without --map: %.2f s, with --map: %.2f s (medians of %d turns)\n' "$plain" "$with_map" "$turns"
printf 'ratio: %.4f (goal at most 1.01)\n' "$(echo "$with_map / $plain" | bc -l)"
printf 'the map alone from the summary (--map-from, PNG): %.3f s\n' "$drawn"
