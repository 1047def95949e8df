#!/usr/bin/env bash
# Runs the tests of the threaded code (the law, the motion with the step's threads, the
# families of runs and quondel-run's runs side by side) under ThreadSanitizer, in
# build-tsan/; any report of it fails them. Only those test programs are built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-tsan"
programs=(law_tests motion_tests families_tests cli_tests)
cmake -S "$root" --preset tsan >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${programs[@]}"

# The tests' files go to a home of their own, removed at the end.
home="$(mktemp -d "${TMPDIR:-/tmp}/quondel-tsan.XXXXXX")"
trap 'rm -rf "$home"' EXIT
export HOME="$home" TSAN_OPTIONS="halt_on_error=1 exitcode=66"
for program in "${programs[@]}"; do
  log="$home/$program.log"
  if ! "$build/tests/$program" >"$log" 2>&1 || grep -q 'ThreadSanitizer' "$log"; then
    cat "$log" >&2
    echo "test_threads: $program fails under ThreadSanitizer" >&2
    exit 1
  fi
  passed="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log")"
  echo "test_threads: $program: ${passed:-no} tests passed; ThreadSanitizer reported nothing"
done
