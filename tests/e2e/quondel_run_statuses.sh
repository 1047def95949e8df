#!/usr/bin/env bash
# quondel-run as a shell runs it, without any display: its outputs, one line and status
# 2 for bad input, status 3 and the message for a fault, numbers with a point under a
# comma locale, and an interrupted run that leaves the old files as they were.
set -euo pipefail
runner=$(realpath "${1:?usage: bash quondel_run_statuses.sh QUONDEL_RUN}")
name=quondel_run_statuses
fail() {
  echo "e2e FAIL [$name]: $*" >&2
  exit 1
}
step() { echo "e2e [$name]: $*"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quondel-run-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_RUNTIME_DIR

# Runs quondel-run; its status goes to $status, its stderr to err.txt.
run() {
  status=0
  "$runner" "$@" 2>err.txt || status=$?
}

step "a run with no display writes its three outputs and one summary line"
run System7 --steps 2000 --picture p.png --trace t.csv --every 100 --save s.elec
[ "$status" = 0 ] || fail "status $status: $(cat err.txt)"
if [ "$(wc -l <err.txt)" != 1 ] ||
  ! grep -q '^System7: 2000 steps in .*; wrote trace t.csv, picture p.png, state s.elec$' err.txt; then
  fail "stderr: $(cat err.txt)"
fi
[ "$(identify -format '%wx%h' p.png)" = 493x526 ] || fail "p.png is not a 493x526 picture"
[ "$(wc -l <t.csv)" = $((1 + 20 * 7)) ] || fail "t.csv has $(wc -l <t.csv) lines"
[ "$(stat -c %s s.elec)" = 576 ] || fail "s.elec is not one record"

step "a trace on the standard output, through a pipe"
lines=$("$runner" System1 --steps 3 --trace /dev/stdout 2>err.txt | wc -l)
[ "$lines" = $((1 + 3 * 2)) ] || fail "--trace /dev/stdout gave $lines lines: $(cat err.txt)"

step "bad input: one line, status 2"
run System7 --steps 10 --bogus
[ "$status" = 2 ] || fail "an unknown option: status $status"
[ "$(cat err.txt)" = "quondel-run: Unknown option 'bogus'." ] || fail "an unknown option: $(cat err.txt)"
run missing.elec --steps 10
[ "$status" = 2 ] || fail "a missing file: status $status"
[ "$(cat err.txt)" = "quondel-run: missing.elec: File not found" ] || fail "a missing file: $(cat err.txt)"

step "a fault: status 3, the scenario, the step and the message"
run System1 --steps 10 --time-step 1e200 --save f.elec
[ "$status" = 3 ] || fail "a fault: status $status"
[ "$(head -n 1 err.txt)" = "System1: step 2: Floating point overflow" ] || fail "a fault: $(cat err.txt)"
[ "$(stat -c %s f.elec)" = 576 ] || fail "the faulted run did not write its state"

step "a point in numbers under a comma locale"
if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  status=0
  LC_ALL=de_DE.UTF-8 "$runner" System1 --steps 10 --time-step 0.001 2>err.txt || status=$?
  [ "$status" = 0 ] || fail "--time-step 0.001 under de_DE: status $status, $(cat err.txt)"
else
  step "skipped: no de_DE.UTF-8 locale"
fi

step "--help and --version"
"$runner" --help | grep -q '^Exit status:' || fail "--help tells no exit status"
"$runner" --version | grep -q '^quondel-run [0-9]' || fail "--version: $("$runner" --version)"

step "an interrupted run leaves the old trace and no other file"
listing() { find . -mindepth 1 | sort; }
echo "old trace" >long.csv
before=$(listing)
"$runner" System7 --steps 1000000000 --trace long.csv --save long.elec 2>err.txt &
pid=$!
for _ in $(seq 50); do
  [ "$(listing)" != "$before" ] && break
  sleep 0.1
done
sleep 0.3
kill -INT "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 130 ] || fail "interrupted: status $status, $(cat err.txt)"
[ "$(cat long.csv)" = "old trace" ] || fail "the old trace was changed"
[ "$(listing)" = "$before" ] || fail "files left: $(listing | comm -13 <(echo "$before") -)"
grep -q '^System7: interrupted after [0-9]* steps; nothing written$' err.txt || fail "interrupted: $(cat err.txt)"
step "done"
