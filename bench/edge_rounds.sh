#!/bin/bash
# The rounds of --find-edge with one probe a round (plain bisection) against --jobs 15
# (goal: at most a third of the rounds), on edges of System7 searched to 80-bit
# neighbours, with each search's wall time. Every search must find the same edge.
#
#   bash bench/edge_rounds.sh build/quondel-run [JOBS]
set -euo pipefail
run=$(realpath "${1:-build/quondel-run}")
jobs=${2:-15}
edges=(
  "SpeedY7=-70:-60 --steps 300 --stop-apart 1.1x"
  "SpeedY7=-9.5:0 --steps 20000 --stop-outside field"
  "X7=0:40 --steps 2000 --stop-apart 30"
)
printf '%-52s %7s %7s %7s %8s %8s\n' "edge" "rounds1" "rounds$jobs" "ratio" "time1" "time$jobs"
for edge in "${edges[@]}"; do
  read -r -a words <<<"$edge"
  line=()
  for j in 1 "$jobs"; do
    start=$(date +%s.%N)
    out=$("$run" System7 --find-edge "${words[@]}" --jobs "$j" --threads 1 --quiet)
    end=$(date +%s.%N)
    rounds=$(sed -n 's/.* in \([0-9]*\) rounds.*/\1/p' <<<"$out")
    found=$(grep '^edge:' <<<"$out" | sed 's/: neighbours.*//')
    line+=("$rounds" "$(echo "$end - $start" | bc)" "$found")
  done
  [ "${line[2]}" = "${line[5]}" ] || { echo "different edges: ${line[2]} / ${line[5]}" >&2; exit 1; }
  printf '%-52s %7s %7s %7.3f %7.2fs %7.2fs\n' "$edge" "${line[0]}" "${line[3]}" \
    "$(echo "${line[3]} / ${line[0]}" | bc -l)" "${line[1]}" "${line[4]}"
done
