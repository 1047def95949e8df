#!/usr/bin/env bash
# Sets up, builds and starts Quondel. It needs a graphical display: without one the
# program says so and how to get one. Under xvfb-run the window is on a screen nobody
# sees and runs until it is ended (Ctrl+C, or kill); for runs without a display there
# are build/quondel-run and the Python module (docs/quondel-run.md, docs/python.md).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
exec "$root/build/quondel" "$@"
