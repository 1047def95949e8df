#!/usr/bin/env bash
# Configures and builds Quondel in build/ (set-up first). It shows what it compiles and
# links, and every warning and error; a build with nothing to do prints one line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" --preset default >/dev/null

# The lines every build prints, whether or not it has anything to do.
routine='^(\[ *[0-9]+%\] (Built target|Automatic MOC( and UIC)? for target) |Consolidate compiler generated dependencies of target )'
shown=$(mktemp "${TMPDIR:-/tmp}/quondel-build.XXXXXX")
trap 'rm -f "$shown"' EXIT
set +e
cmake --build "$root/build" -j"$(nproc)" 2>&1 | { grep --line-buffered -Ev "$routine" || true; } | tee "$shown"
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "build: failed (status $status)" >&2
  exit "$status"
fi
[ -s "$shown" ] || echo "build: build/ is up to date"
