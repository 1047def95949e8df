#!/usr/bin/env bash
# Builds the core, its tests and its benchmarks as on a machine without Qt, in
# build-noqt/, and runs them: the core must need nothing of Qt. The benchmarks run once
# briefly, to show that they still run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-noqt"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
if grep -rqil 'qt6' --include=flags.make --include=link.txt "$build"; then
  echo "test_without_qt: a target of the Qt-free build still compiles or links with Qt" >&2
  exit 1
fi
(cd "$build" && ctest --output-on-failure --no-tests=error -j"$(nproc)")
for bench in "$build"/bench/*_bench; do
  "$bench" --benchmark_min_time=0.01 >/dev/null
done
echo "test_without_qt: the core, its tests and its benchmarks build and pass without Qt"
