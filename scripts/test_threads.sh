#!/usr/bin/env bash
# Runs the tests of the threaded code (the law, the motion with the step's threads, the
# headless run and the families of runs, quondel-run's runs side by side, and the archive's appends on
# a thread of their own) under ThreadSanitizer, in
# build-tsan/; any report of it fails them. Only those test programs are built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-tsan"
programs=(law_tests motion_tests runs_tests families_tests cli_tests state_tests)
cmake -S "$root" --preset tsan >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${programs[@]}"

# The tests' files go to a home of their own, removed at the end.
home="$(mktemp -d "${TMPDIR:-/tmp}/quondel-tsan.XXXXXX")"
trap 'rm -rf "$home"' EXIT
export HOME="$home" TSAN_OPTIONS="halt_on_error=1 exitcode=66"
# shellcheck source=scripts/sanitized_tests.sh
source "$root/scripts/sanitized_tests.sh"
run_sanitized test_threads ThreadSanitizer 'ThreadSanitizer' "ThreadSanitizer reported nothing"
