#!/usr/bin/env bash
# Builds the core, its tests and its benchmarks as on a machine without Qt, in
# build-noqt/, and runs them: the core must need nothing of Qt. The benchmarks run once
# briefly, to show that they still run; what they print is shown only when one fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-noqt"
echo "test_without_qt: Qt is left out on purpose, in build-noqt/"
cmake -S "$root" --preset noqt >/dev/null
# The lines every build prints, whether or not it has anything to do, as build.sh leaves them out.
routine='^(\[ *[0-9]+%\] Built target |Consolidate compiler generated dependencies of target )'
set +e
cmake --build "$build" -j"$(nproc)" 2>&1 | { grep --line-buffered -Ev "$routine" || true; }
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "test_without_qt: the build failed (status $status)" >&2
  exit "$status"
fi
if grep -rqil 'qt6' --include=flags.make --include=link.txt "$build"; then
  echo "test_without_qt: a target of the Qt-free build still compiles or links with Qt" >&2
  exit 1
fi
(cd "$build" && ctest --output-on-failure --no-tests=error -j"$(nproc)")
# The benchmark library's notes on the machine (and Debian's "Library was built as DEBUG",
# which is about the library's own build) say nothing about this check.
log=$(mktemp "${TMPDIR:-/tmp}/quondel-bench.XXXXXX")
trap 'rm -f "$log"' EXIT
for bench in "$build"/bench/*_bench; do
  if ! "$bench" --benchmark_min_time=0.01 >"$log" 2>&1; then
    cat "$log" >&2
    echo "test_without_qt: $(basename "$bench") failed" >&2
    exit 1
  fi
done
echo "test_without_qt: the core, its tests and its benchmarks build and pass without Qt"
