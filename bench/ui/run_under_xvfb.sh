#!/usr/bin/env bash
# Runs a window benchmark on a display of its own, so the screen updates go through X.
# Usage: run_under_xvfb.sh <benchmark program> [benchmark arguments...]
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: run_under_xvfb.sh <benchmark program> [arguments...]" >&2; exit 2; }
work=$(mktemp -d)
xvfb_pid=''
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Xvfb picks a free display number itself and writes it to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }

mkdir -m 0700 "$work/runtime"
DISPLAY=":$(head -n1 "$work/display")" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$@"
