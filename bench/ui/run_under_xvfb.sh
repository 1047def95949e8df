#!/usr/bin/env bash
# Runs a window benchmark on a display of its own, so the screen updates go through X.
# The journeys' session gives the private Xvfb, runtime folder and home, and removes
# them on every exit.
# Usage: run_under_xvfb.sh <benchmark program> [benchmark arguments...]
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: run_under_xvfb.sh <benchmark program> [arguments...]" >&2; exit 2; }
e2e_lib_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/lib" && pwd)"
# shellcheck source=../../tests/e2e/lib/wait.sh
source "$e2e_lib_dir/wait.sh"
# shellcheck source=../../tests/e2e/lib/session.sh
source "$e2e_lib_dir/session.sh"

e2e_begin
"$@"
