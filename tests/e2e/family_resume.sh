#!/bin/bash
# A family's summary under stress, end to end: two shares started with one summary, a
# family killed again and again and then resumed, and the sheet of a family stopped by
# Ctrl+C and resumed.
set -euo pipefail
run=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Two shares started together with one summary: the second fails at once with one
# line instead of writing over the first one's rows. Run 1 of the first share, whose
# time step is 0, would go on for hours.
slow=(System1 --steps 1000000000 --set SpeedX1=-200 --vary Different=0,0.0005 --stop-outside field --threads 1 --quiet)
"$run" "${slow[@]}" --part 1/2 --summary "$dir/one.csv" &
first=$!
for _ in $(seq 100); do [ -e "$dir/.one.csv.lock" ] && break; sleep 0.1; done
status=0
"$run" "${slow[@]}" --part 2/2 --summary "$dir/one.csv" 2>"$dir/err" || status=$?
kill -INT "$first"
wait "$first" 2>/dev/null || true
[ "$status" = 2 ] || { echo "a second share on one summary: status $status, not 2"; exit 1; }
grep -qx "quondel-run: --summary $dir/one.csv: another quondel-run is writing this summary; give each share a summary of its own" \
  "$dir/err" || { cat "$dir/err"; exit 1; }
[ ! -e "$dir/.one.csv.lock" ] || { echo "the lock file stayed"; exit 1; }

# Killed again and again, a family leaves the temporary files of its traces and its
# summary; --resume removes them, and leaves none of its own when stopped.
mkdir "$dir/kill"
killed=(System7 --steps 100000000 --vary A3=0:1:6 --jobs 3 --threads 1 --trace "$dir/kill/{name}.csv" --every 1000
  --summary "$dir/kill/s.csv" --quiet)
temporaries() { find "$dir/kill" -name '.qd*.tmp' | wc -l; }
for kill in 1 2 3; do
  "$run" "${killed[@]}" &
  pid=$!
  for _ in $(seq 100); do [ "$(temporaries)" -ge $((3 * kill)) ] && break; sleep 0.1; done
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
done
[ "$(temporaries)" -ge 9 ] || { echo "only $(temporaries) temporaries after three kills"; exit 1; }
"$run" "${killed[@]}" --resume &
pid=$!
for _ in $(seq 100); do [ "$(temporaries)" -le 4 ] && break; sleep 0.1; done
kill -INT "$pid"
wait "$pid" 2>/dev/null || true
[ "$(temporaries)" = 0 ] || { echo "$(temporaries) temporaries left after --resume"; ls -a "$dir/kill"; exit 1; }

# Stopped by Ctrl+C and resumed, a family's sheet is that of the family run whole.
sheet=(System7 --steps 60000 --vary SpeedY7=-9.5:0:20 --stop-outside field --jobs 4 --threads 1 --quiet)
"$run" "${sheet[@]}" --summary "$dir/w.csv" --sheet "$dir/whole.png"
"$run" "${sheet[@]}" --summary "$dir/c.csv" --sheet "$dir/first.png" &
pid=$!
for _ in $(seq 200); do [ -f "$dir/c.csv" ] && [ "$(wc -l <"$dir/c.csv")" -ge 2 ] && break; sleep 0.05; done
kill -INT "$pid"
status=0
wait "$pid" 2>/dev/null || status=$?
[ "$status" = 130 ] || { echo "the family ended before Ctrl+C: status $status"; exit 1; }
rows=$(($(wc -l <"$dir/c.csv") - 1))
[ "$rows" -ge 1 ] && [ "$rows" -lt 20 ] || { echo "$rows rows before Ctrl+C"; exit 1; }
"$run" "${sheet[@]}" --summary "$dir/c.csv" --sheet "$dir/resumed.png" --resume
cmp "$dir/whole.png" "$dir/resumed.png" || { echo "the resumed sheet is not the whole family's"; exit 1; }
echo ok
