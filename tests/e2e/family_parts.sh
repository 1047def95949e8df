#!/bin/bash
# A family spread over separate processes by GNU parallel, one share each (--part K/N):
# the shares' summaries put together in index order are the summary of the whole
# family, bit for bit but for the wall time. And a run that faults leaves its row and
# never stops the others.
set -euo pipefail
run=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
command -v parallel >/dev/null || { echo "GNU parallel is not installed (scripts/setup.sh installs it)" >&2; exit 1; }

family=(System7 System1 --steps 2000 --vary A3=0.5:1.5:7 --vary SpeedX1=0,-40 --stop-outside field --quiet)
"$run" "${family[@]}" --summary "$dir/whole.csv"
parallel --halt now,fail=1 -j 3 "$run" "${family[@]}" --part {}/3 --summary "$dir/part{}.csv" ::: 1 2 3

python3 - "$dir" <<'PY'
import csv, sys, os
d = sys.argv[1]
timing = {"wall_seconds", "wall_steps_per_second"}
def rows(name):
    with open(os.path.join(d, name), newline="") as f:
        r = csv.reader(f)
        header = next(r)
        keep = [i for i, c in enumerate(header) if c not in timing]
        return header, [[row[i] for i in keep] for row in r]
header, whole = rows("whole.csv")
parts = []
for k in (1, 2, 3):
    h, p = rows(f"part{k}.csv")
    assert h == header, "a share has other columns"
    assert all((int(row[1]) - k) % 3 == 0 for row in p), f"share {k} holds another share's run"
    parts += p
parts.sort(key=lambda row: int(row[1]))
assert len(whole) == 28, len(whole)
assert parts == whole, "the shares are not the whole family"
ends = {row[header.index("end")] for row in whole}
assert "stopped" in ends and "completed" in ends, ends
print("shares equal the whole family:", len(whole), "runs")
PY

# A run of the family faults: its row says why, the other runs go on, status 3.
status=0
"$run" System1 --steps 50 --vary Different=0.0005,1e200,0.001 --summary "$dir/f.csv" --quiet 2>"$dir/err" || status=$?
[ "$status" = 3 ] || { echo "status $status, not 3"; exit 1; }
python3 - "$dir/f.csv" <<'PY'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
assert [r["end"] for r in rows] == ["completed", "faulted", "completed"], [r["end"] for r in rows]
assert rows[1]["fault"] == "Floating point overflow", rows[1]["fault"]
PY
grep -q "System1 Different=1e200: step " "$dir/err" || { cat "$dir/err"; exit 1; }

# A family killed outright keeps the rows of the runs that had finished: run 1 leaves
# the field at once, run 2, whose time step is 0, would go on for hours.
"$run" System1 --steps 1000000000 --set SpeedX1=-200 --vary Different=0.0005,0 --stop-outside field --jobs 2 --threads 1 \
  --summary "$dir/k.csv" --quiet &
pid=$!
for _ in $(seq 100); do
  [ -f "$dir/k.csv" ] && [ "$(wc -l <"$dir/k.csv")" -ge 2 ] && break
  sleep 0.1
done
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
python3 - "$dir/k.csv" <<'PY'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
assert [(r["index"], r["end"], r["stop"]) for r in rows] == [("1", "stopped", "outside")], rows
PY
echo ok
