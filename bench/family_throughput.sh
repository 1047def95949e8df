#!/bin/bash
# A family of quondel-run measured from the command line, in one go:
# - 1,000 runs of System7 for 10,000 steps at --jobs = cores, --threads 1, against one
#   run alone: total steps per second as a ratio to cores x one run (goal: at least
#   0.8), and the peak resident memory of the family (goal: under 100 MiB);
# - --dry-run of a family of 1,000,000 runs: the seconds to print its names.
#
#   bench/family_throughput.sh build/quondel-run [RUNS] [STEPS]
set -euo pipefail
run=${1:-build/quondel-run}
runs=${2:-1000}
steps=${3:-10000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cores=$(nproc)
load=$(cut -d' ' -f1 /proc/loadavg)

seconds() { local start=$(date +%s.%N); "$@"; echo "$(date +%s.%N) - $start" | bc -l; }

before=$(seconds "$run" System7 --steps "$steps" --threads 1 --quiet)
/usr/bin/time -f "%e %M" -o "$dir/time" "$run" System7 --vary "A3=0.5:1.5:$runs" --steps "$steps" \
  --threads 1 --jobs "$cores" --stop-outside field --summary "$dir/s.csv" --quiet
read -r family_seconds peak_kib <"$dir/time"
# One run alone, before and after the family, so that both see the machine as it was.
after=$(seconds "$run" System7 --steps "$steps" --threads 1 --quiet)
alone=$(echo "($before + $after) / 2" | bc -l)
rows=$(($(wc -l <"$dir/s.csv") - 1))
one_rate=$(echo "$steps / $alone" | bc -l)
family_rate=$(echo "$runs * $steps / $family_seconds" | bc -l)
printf 'one run alone:     %.0f steps/s (mean of before and after); load before: %s\n' "$one_rate" "$load"
printf 'family of %d runs: %.0f steps/s in %.1f s (%d rows), %d cores\n' "$runs" "$family_rate" "$family_seconds" \
  "$rows" "$cores"
printf 'ratio to cores x one run: %.2f (goal 0.8)\n' "$(echo "$family_rate / ($cores * $one_rate)" | bc -l)"
printf 'peak resident memory: %.1f MiB (goal under 100)\n' "$(echo "$peak_kib / 1024" | bc -l)"

/usr/bin/time -f "%e %M" -o "$dir/time" "$run" System7 --vary A3=0:1:1000 --vary X1=-1:1:1000 --steps 1 \
  --dry-run >"$dir/dry"
read -r dry_seconds dry_kib <"$dir/time"
printf 'dry run of %d runs: %.2f s, peak resident memory %.1f MiB\n' "$(wc -l <"$dir/dry")" "$dry_seconds" \
  "$(echo "$dry_kib / 1024" | bc -l)"
