#!/bin/bash
# A stability map at full size, measured from the command line in one go: a family of
# N x N runs of System7 over two fields (those of scripts/make_stability_map.sh) x STEPS
# steps at --jobs = cores, with --map and --summary, against one run of System7 alone
# (--threads 1, best of 3, before and after the family). It reports the family's steps
# per second as a fraction of cores x one run alone (goal: at least 0.85 at 100 x 100 x
# 10,000 steps) and quondel-run's peak resident memory (goal: under 100 MiB). The steps
# counted are those each run made (steps_made of the summary): a run stopped early by
# --stop-apart made fewer. Beside it, as many runs alone as cores started together (as
# processes, ROUNDS x STEPS steps each, default 4), before and after the family: what the
# machine gives at the time, which the family's rate is also given against. CHAOS=1 adds
# --chaos to the family and to the runs alone.
#
#   bash bench/map_at_scale.sh build/quondel-run [N] [STEPS]
set -euo pipefail
run=$(realpath "${1:-build/quondel-run}")
side=${2:-100}
steps=${3:-10000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cores=$(nproc)
extra=()
[ "${CHAOS:-0}" = 1 ] && extra+=(--chaos)

# The best wall time of 3 runs alone, and the processor time (user and system) of that run.
best_alone() {
  local best='' cpu=''
  for _ in 1 2 3; do
    local start t u s
    start=$(date +%s.%N)
    /usr/bin/time -f "%U %S" -o "$dir/alone" "$run" System7 --steps "$steps" --threads 1 "${extra[@]}" --quiet
    t=$(echo "$(date +%s.%N) - $start" | bc -l)
    read -r u s <"$dir/alone"
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t cpu=$(echo "$u + $s" | bc -l); fi
  done
  echo "$best $cpu"
}

# What the machine gives at the moment: as many runs alone as cores, started together, as
# separate processes (ROUNDS x STEPS steps each); their total steps per second.
together() {
  local start
  start=$(date +%s.%N)
  for ((k = 0; k < cores; ++k)); do
    "$run" System7 --steps "$((steps * ${ROUNDS:-4}))" --threads 1 "${extra[@]}" --quiet &
  done
  wait
  echo "$cores * $steps * ${ROUNDS:-4} / ($(date +%s.%N) - $start)" | bc -l
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
read -r before before_cpu < <(best_alone)
together_before=$(together)
start=$(date +%s.%N)
/usr/bin/time -f "%M %U %S" -o "$dir/time" "$run" System7 --steps "$steps" \
  --vary "SpeedY7=-8:0:$side" --vary "SpeedX7=-4:4:$side" --stop-apart 30 "${extra[@]}" \
  --jobs "$cores" --summary "$dir/family.csv" --map "$dir/map.png" --quiet
family_seconds=$(echo "$(date +%s.%N) - $start" | bc -l)
read -r peak_kib user_seconds system_seconds <"$dir/time"
load_during=$(cut -d' ' -f1-3 /proc/loadavg)
together_after=$(together)
read -r after after_cpu < <(best_alone)
alone=$(echo "if ($before < $after) $before else $after" | bc -l)
alone_cpu=$(echo "if ($before < $after) $before_cpu else $after_cpu" | bc -l)

# The steps the runs made, from the summary's column of them.
made=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "steps_made") c = i; next }
  { s += $c } END { printf "%d", s }' "$dir/family.csv")
rows=$(($(wc -l <"$dir/family.csv") - 1))
completed=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "end") c = i; next }
  $c == "completed" { n++ } END { printf "%d", n }' "$dir/family.csv")
one_rate=$(echo "$steps / $alone" | bc -l)
family_rate=$(echo "$made / $family_seconds" | bc -l)
printf 'map of %d x %d runs of System7 x %d steps%s, --jobs %d, %d rows (%d completed)\n' "$side" "$side" \
  "$steps" "${extra[*]:+ (${extra[*]})}" "$cores" "$rows" "$completed"
printf 'load average before: %s; at the end of the family: %s\n' "$load_before" "$load_during"
printf 'one run alone: %.0f steps/s (best of 3: %.3f s before, %.3f s after)\n' "$one_rate" "$before" "$after"
printf 'family: %.1f s wall, %.1f s user, %.1f s system, %d steps made, %.0f steps/s\n' "$family_seconds" \
  "$user_seconds" "$system_seconds" "$made" "$family_rate"
printf 'ratio to cores x one run alone: %.3f (goal at least 0.85)\n' \
  "$(echo "$family_rate / ($cores * $one_rate)" | bc -l)"
printf '%d runs alone started together: %.0f steps/s before the family, %.0f after; the family against their mean: %.3f\n' \
  "$cores" "$together_before" "$together_after" \
  "$(echo "$family_rate / (($together_before + $together_after) / 2)" | bc -l)"
# What the shortfall is made of: cores the family did not get (other programs on them, or
# runs waiting for work), against processor time spent beyond the run alone's per step.
printf 'cores kept busy by the family: %.2f of %d; processor time a step, family / run alone: %.3f\n' \
  "$(echo "($user_seconds + $system_seconds) / $family_seconds" | bc -l)" "$cores" \
  "$(echo "(($user_seconds + $system_seconds) / $made) / ($alone_cpu / $steps)" | bc -l)"
printf 'peak resident memory of quondel-run: %.1f MiB (goal under 100)\n' "$(echo "$peak_kib / 1024" | bc -l)"
