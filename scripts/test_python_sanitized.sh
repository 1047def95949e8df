#!/usr/bin/env bash
# Runs the Python module's tests of hostile input (files, pickles, bare instances, wrong
# calls) against the module and the core built with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-asan-python/: a bad access or undefined behaviour
# that the tests alone would not see ends the run with the sanitizer's report. Only the
# core and the module are built, without Qt. Arguments go to pytest (e.g. -k pickle).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan-python"
python=/usr/bin/python3
tests=(test_hostile.py test_errors.py test_scenarios.py test_runs.py test_archive.py test_summary.py test_thresholds.py)
home="$(mktemp -d "${TMPDIR:-/tmp}/quondel-asan.XXXXXX")"
trap 'rm -rf "$home"' EXIT
# Configured without Qt, which CMake warns of: its output is shown only when it fails.
# The preset asan-python builds for /usr/bin/python3, as $python.
if ! cmake -S "$root" --preset asan-python >"$home/configure.log" 2>&1; then
  cat "$home/configure.log" >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc)" --target _quondel

# Python itself is not built with the sanitizer: its runtime must come first, and Python's
# objects that live until the end are no leaks of the module, and an allocation too big
# (a pickle may ask for one) is its MemoryError.
log="$home/pytest.log"
export HOME="$home" PYTHONPATH="$build/python" PYTHONMALLOC=malloc MPLBACKEND=Agg
export LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)"
export ASAN_OPTIONS="detect_leaks=0 allocator_may_return_null=1 exitcode=66" UBSAN_OPTIONS="print_stacktrace=1"
set +e
(cd "$root/tests/python" && "$python" -m pytest -q -p no:cacheprovider --capture=sys "${tests[@]}" "$@") >"$log" 2>&1
status=$?
set -e
if [ "$status" -ne 0 ] || grep -qE 'ERROR: AddressSanitizer|runtime error:' "$log"; then
  cat "$log" >&2
  echo "test_python_sanitized: the module's tests fail under AddressSanitizer and UBSan (status $status)" >&2
  exit 1
fi
echo "test_python_sanitized: $(tail -n 1 "$log" | sed 's/=//g;s/^ *//;s/ *$//'); the sanitizers reported nothing"
