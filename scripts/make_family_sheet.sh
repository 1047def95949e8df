#!/usr/bin/env bash
# Makes the family of docs/families.md: twenty kicks of taon 7 of System7 (SpeedY7 from -9.5 to 0),
# each run stopped when a taon leaves the field at Sc3; its summary as
# docs/system7-family.csv, its sheet as docs/system7-family.png, and the page's table
# of it on stdout. Builds nothing: it takes quondel-run's path, build/quondel-run by default.
#   bash scripts/make_family_sheet.sh [PROGRAM]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program=${1:-$root/build/quondel-run}
"$program" System7 --steps 60000 --vary SpeedY7=-9.5:0:20 --stop-outside field \
  --summary "$root/docs/system7-family.csv" --sheet "$root/docs/system7-family.png" --quiet
# The pictures that the summary keeps for a --resume are no part of the docs.
rm -f "$root/docs/.system7-family.csv.sheet"
python3 - "$root/docs/system7-family.csv" <<'PY'
import csv, sys
print("| run | end | step | taon | spread | closest pair |")
print("|---|---|---|---|---|---|")
for r in csv.DictReader(open(sys.argv[1], newline="")):
    taon = r["end_taon"] or "-"
    pair = f'{float(r["closest"]):.4f} ({r["closest_taon"]}, {r["closest_other"]})'
    print(f'| `{r["name"]}` | {r["end"]} | {r["end_step"]} | {taon} | {float(r["spread"]):.3f} | {pair} |')
PY
