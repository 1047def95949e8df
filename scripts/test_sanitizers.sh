#!/usr/bin/env bash
# Runs the unit tests of the core and of quondel-run (with its fuzz of argument lists)
# under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/; any report of
# either fails them. Only those test programs are built, without the window.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
programs=(common_tests state_tests law_tests motion_tests scenarios_tests view_tests runs_tests families_tests cli_tests)
# The preset asan adds float-cast-overflow, which GCC's undefined leaves out and the
# program's many conversions of extended values to pixels and counts need.
cmake -S "$root" --preset asan >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${programs[@]}"

# The tests' files go to a home of their own, removed at the end.
home="$(mktemp -d "${TMPDIR:-/tmp}/quondel-asan.XXXXXX")"
trap 'rm -rf "$home"' EXIT
# Fontconfig, which Qt's fonts use to draw the sheet's text, keeps its caches to the
# end of the process: the only leaks not of this program's making.
printf 'leak:libfontconfig.so\n' >"$home/leaks.supp"
export HOME="$home" ASAN_OPTIONS="exitcode=66 detect_leaks=1" \
  LSAN_OPTIONS="suppressions=$home/leaks.supp print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 exitcode=66"
# shellcheck source=scripts/sanitized_tests.sh
source "$root/scripts/sanitized_tests.sh"
run_sanitized test_sanitizers "AddressSanitizer and UndefinedBehaviorSanitizer" 'Sanitizer|runtime error:' \
  "the sanitizers reported nothing"
