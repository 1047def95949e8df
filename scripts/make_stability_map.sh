#!/usr/bin/env bash
# Makes the stability maps of docs/families.md and docs/python.md: System7 with taon 7
# kicked across (SpeedX7 from -4 to 4) and down (SpeedY7 from -8 to 0), 289 runs of
# 30000 steps each stopped once a taon is 30 from the centroid, each with the chaos
# indicator beside it. quondel-run draws how the runs ended (docs/system7-map-end.png)
# and, from the summary alone, their spread (docs/system7-map-spread.png) and their
# chaos exponent (docs/system7-map-chaos.png); the module and matplotlib draw the spread
# again from the same summary (docs/system7-map-python.png). Builds nothing: it takes quondel-run's
# path (build/quondel-run by default) and the module of build/python; JOBS, if set,
# is quondel-run's --jobs.
#   bash scripts/make_stability_map.sh [PROGRAM]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program=${1:-$root/build/quondel-run}
work=$(mktemp -d "${TMPDIR:-/tmp}/quondel-map.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$program" System7 --steps 30000 --vary SpeedY7=-8:0:17 --vary SpeedX7=-4:4:17 --stop-apart 30 --chaos \
  ${JOBS:+--jobs "$JOBS"} --summary "$work/family.csv" --map "$root/docs/system7-map-end.png" --quiet
"$program" --map-from "$work/family.csv" --map-of spread "$root/docs/system7-map-spread.png" --quiet
"$program" --map-from "$work/family.csv" --map-of chaos "$root/docs/system7-map-chaos.png" --quiet
PYTHONPATH="$root/build/python${PYTHONPATH:+:$PYTHONPATH}" /usr/bin/python3 - "$work/family.csv" \
  "$root/docs/system7-map-python.png" <<'PY'
import sys

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy

import quondel

rows = quondel.read_summary(sys.argv[1])
spread, extent = quondel.map_of(rows, x="SpeedX7", y="SpeedY7", value="spread")
ends, _ = quondel.map_of(rows, x="SpeedX7", y="SpeedY7", value="end")
held = numpy.where(ends == quondel.MAP_ENDS.index("completed"), spread, numpy.nan)
fig, ax = plt.subplots(figsize=(6, 4.8), dpi=80)
image = ax.imshow(numpy.asarray(held, dtype=float), extent=extent, aspect="auto", cmap="viridis")
broke = numpy.argwhere(ends == quondel.MAP_ENDS.index("stopped: apart"))
step_x = (extent[1] - extent[0]) / ends.shape[1]
step_y = (extent[2] - extent[3]) / ends.shape[0]
ax.scatter(extent[0] + (broke[:, 1] + 0.5) * step_x, extent[3] + (broke[:, 0] + 0.5) * step_y,
           marker="x", color="black", s=18, label="broke up (stopped apart)")
ax.set_xlabel("SpeedX7")
ax.set_ylabel("SpeedY7")
ax.set_title("System7: spread of the runs that held 30000 steps")
fig.colorbar(image, label="spread (length)")
ax.legend(loc="lower left", fontsize=8)
fig.tight_layout()
fig.savefig(sys.argv[2])
PY
