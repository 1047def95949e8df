#!/usr/bin/env bash
# QUONDEL_THREADS that is no number of threads: the window says so on stderr and goes on
# with the automatic choice; a good value or none says nothing. Run with no display, so
# that the program ends at once after its start (status 1, the no-display message).
# shellcheck source=lib/wait.sh
source "$(dirname "$0")/lib/wait.sh"
set -euo pipefail
e2e_journey_name="$(basename "${0%.sh}")"
program=${1:?usage: bash threads_variable_journey.sh PROGRAM}
out=$(mktemp -d "${TMPDIR:-/tmp}/quondel-threads-variable.XXXXXX")
trap 'rm -rf "$out"' EXIT

start() {
  local status=0
  timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" \
    >/dev/null 2>"$out/stderr" </dev/null || status=$?
  [ "$status" = 1 ] || e2e_fail "$*: exit status $status: $(head -c 2000 "$out/stderr")"
}

for value in 0 65 four " 4" 2.5; do
  e2e_step "QUONDEL_THREADS='$value': a warning"
  start QUONDEL_THREADS="$value"
  expected="quondel: QUONDEL_THREADS: '$value' is not a whole number from 1 to 64; the number of threads is chosen as without it"
  [ "$(head -n 1 "$out/stderr")" = "$expected" ] || e2e_fail "QUONDEL_THREADS='$value': $(cat "$out/stderr")"
done
for value in 1 64 ""; do
  e2e_step "QUONDEL_THREADS='$value': no warning"
  start QUONDEL_THREADS="$value"
  ! grep -q QUONDEL_THREADS "$out/stderr" || e2e_fail "QUONDEL_THREADS='$value': $(cat "$out/stderr")"
done
e2e_step "done"
