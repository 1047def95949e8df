#!/usr/bin/env bash
# Makes the stability maps of docs/families.md: System7 with taon 7 kicked across
# (SpeedX7 from -4 to 4) and down (SpeedY7 from -8 to 0), 289 runs of 30000 steps each
# stopped once a taon is 30 from the centroid; the map of how the runs ended as
# docs/system7-map-end.png, and that of their spread, drawn from the summary alone, as
# docs/system7-map-spread.png. Builds nothing: it takes quondel-run's path,
# build/quondel-run by default.
#   bash scripts/make_stability_map.sh [PROGRAM]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program=${1:-$root/build/quondel-run}
work=$(mktemp -d "${TMPDIR:-/tmp}/quondel-map.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$program" System7 --steps 30000 --vary SpeedY7=-8:0:17 --vary SpeedX7=-4:4:17 --stop-apart 30 \
  --summary "$work/family.csv" --map "$root/docs/system7-map-end.png" --quiet
"$program" --map-from "$work/family.csv" --map-of spread "$root/docs/system7-map-spread.png" --quiet
