#!/bin/bash
# An archive's memory, measured from the command line in one go: a run of System1 for
# SHORT steps and one for LONG steps (default 10^6 and 10^7), each with --archive-every
# 1000 (10^3 and 10^4 snapshots), and the peak resident memory of quondel-run for each
# (goal: about equal, whatever the snapshots); then the snapshot in the middle of the
# long run's archive reopened by quondel-run (FILE.qarc@STEP --steps 1), the whole
# process timed (median of TURNS) against the same run from the archive's first
# snapshot, so that what the middle costs beyond the program's start shows. The
# archives are written in a folder under TMPDIR (default /tmp), so that it is a disk's
# fdatasync they wait for.
#
#   bash bench/archive_memory.sh build/quondel-run [SHORT] [LONG] [TURNS]
set -euo pipefail
run=$(realpath "${1:-build/quondel-run}")
short=${2:-1000000}
long=${3:-10000000}
turns=${4:-11}
dir=$(mktemp -d "${TMPDIR:-/tmp}/quondel-archive.XXXXXX")
trap 'rm -rf "$dir"' EXIT

seconds() {
  local start
  start=$(date +%s.%N)
  "$@"
  echo "$(date +%s.%N) - $start" | bc -l
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for steps in "$short" "$long"; do
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$dir/time" "$run" System1 --steps "$steps" --threads 1 \
    --archive "$dir/$steps.qarc" --archive-every 1000 --quiet
  wall=$(echo "$(date +%s.%N) - $start" | bc -l)
  snapshots=$(($("$run" --archive-list "$dir/$steps.qarc" | wc -l) - 1))
  printf '%d steps, %d snapshots (%d bytes): %.1f s, peak resident memory %.1f MiB\n' "$steps" "$snapshots" \
    "$(stat -c %s "$dir/$steps.qarc")" "$wall" "$(echo "$(cat "$dir/time") / 1024" | bc -l)"
done
echo "load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"

middle=$((long / 2))
: >"$dir/middle"
: >"$dir/first"
for ((i = 0; i < turns; ++i)); do
  seconds "$run" "$dir/$long.qarc@$middle" --steps 1 --threads 1 --quiet >>"$dir/middle"
  seconds "$run" "$dir/$long.qarc@1000" --steps 1 --threads 1 --quiet >>"$dir/first"
done
/usr/bin/time -f "%M" -o "$dir/time" "$run" "$dir/$long.qarc@$middle" --steps 1 --threads 1 --quiet
printf 'quondel-run %s.qarc@%d --steps 1: %.1f ms (median of %d), peak resident memory %.1f MiB\n' "$long" \
  "$middle" "$(echo "$(median <"$dir/middle") * 1000" | bc -l)" "$turns" "$(echo "$(cat "$dir/time") / 1024" | bc -l)"
printf 'the same from the first snapshot (@1000): %.1f ms (median of %d)\n' \
  "$(echo "$(median <"$dir/first") * 1000" | bc -l)" "$turns"
