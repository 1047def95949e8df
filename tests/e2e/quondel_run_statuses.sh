#!/usr/bin/env bash
# quondel-run as a shell runs it, without any display: its outputs, one line and status
# 2 for bad input, status 3 and the message for a fault, numbers with a point under a
# comma locale, file names that are not UTF-8, the standard output and a pipe whose
# reader goes away, a pipe as an output refused, runs stopped by a signal, and Ctrl+C
# on a terminal of its own.
set -euo pipefail
runner=$(realpath "${1:?usage: bash quondel_run_statuses.sh QUONDEL_RUN}")
here=$(cd "$(dirname "$0")" && pwd)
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
  ! grep -q '^System7: 2000 steps of System7 in .*; wrote trace t.csv, picture p.png, state s.elec$' err.txt; then
  fail "stderr: $(cat err.txt)"
fi
[ "$(identify -format '%wx%h' p.png)" = 493x526 ] || fail "p.png is not a 493x526 picture"
[ "$(wc -l <t.csv)" = $((1 + 21 * 7)) ] || fail "t.csv has $(wc -l <t.csv) lines"
[ "$(stat -c %s s.elec)" = 576 ] || fail "s.elec is not one record"

step "a trace on the standard output, through a pipe"
for out in /dev/stdout -; do
  lines=$("$runner" System1 --steps 3 --trace "$out" 2>err.txt | wc -l)
  [ "$lines" = $((1 + 4 * 2)) ] || fail "--trace $out gave $lines lines: $(cat err.txt)"
done
[ ! -e ./- ] || fail "--trace - wrote a file named -"

step "a reader that goes away ends the run at once: status 141 and a line that says why"
for out in /dev/stdout -; do
  status=0
  timeout 60 "$runner" System7 --steps 1000000000 --trace "$out" 2>err.txt | head -n 2 >head.txt ||
    status=${PIPESTATUS[0]}
  [ "$status" = 141 ] || fail "--trace $out | head: status $status, $(cat err.txt)"
  [ "$(wc -l <head.txt)" = 2 ] || fail "--trace $out | head: $(cat head.txt)"
  [ "$(tail -n 1 err.txt)" = "quondel-run: broken pipe: the reader of an output went away, so every run stopped" ] ||
    fail "--trace $out | head: $(cat err.txt)"
done

step "bad input: one line, status 2"
run System7 --steps 10 --bogus
[ "$status" = 2 ] || fail "an unknown option: status $status"
[ "$(cat err.txt)" = "quondel-run: Unknown option 'bogus'." ] || fail "an unknown option: $(cat err.txt)"
run missing.elec --steps 10
[ "$status" = 2 ] || fail "a missing file: status $status"
[ "$(cat err.txt)" = "quondel-run: missing.elec: File not found" ] || fail "a missing file: $(cat err.txt)"
expect_bad_input() {
  local expected=$1
  shift
  run "$@"
  [ "$status" = 2 ] || fail "$*: status $status"
  [ "$(cat err.txt)" = "$expected" ] || fail "$*: $(cat err.txt)"
}
expect_bad_input "quondel-run: Unknown option 'help-all'." --help-all
expect_bad_input "quondel-run: --steps: ' 5' is not a whole number from 0 to 9223372036854775807" System1 --steps ' 5'
expect_bad_input "quondel-run: --time-step: ' 0.001' is not a valid floating point value" \
  System1 --steps 5 --time-step ' 0.001'
for threads in 0 65 four; do
  QUONDEL_THREADS=$threads expect_bad_input \
    "quondel-run: QUONDEL_THREADS: '$threads' is not a whole number from 1 to 64" System1 --steps 5
done

step "a pipe as an output is refused at once; a list of scenarios on the standard input is an input"
mkfifo pipe
status=0
timeout 20 "$runner" System1 --steps 5 --vary A1=0:1:3 --summary pipe 2>err.txt || status=$?
[ "$status" = 2 ] || fail "--summary pipe: status $status, $(cat err.txt)"
[ "$(cat err.txt)" = "quondel-run: --summary pipe: is a pipe or a device: give a file, /dev/null, or - for the standard output" ] ||
  fail "--summary pipe: $(cat err.txt)"
printf 'System1\nSystem2\n' >list.txt
status=0
"$runner" --scenarios - --steps 1 --summary list.txt <list.txt 2>err.txt || status=$?
[ "$status" = 2 ] || fail "--scenarios - <list.txt --summary list.txt: status $status"
[ "$(cat err.txt)" = "quondel-run: --summary list.txt: is the --scenarios list, the standard input, which no run writes over" ] ||
  fail "--scenarios - <list.txt: $(cat err.txt)"
[ "$(cat list.txt)" = "$(printf 'System1\nSystem2')" ] || fail "the list was replaced"
run System1 System2 --steps 5 --trace /dev/null --save /dev/null --summary /dev/null
[ "$status" = 0 ] || fail "/dev/null as every output: status $status, $(cat err.txt)"

step "a file name that is not UTF-8 reaches the file byte for byte"
latin=$'sc\xe9ne'
run System3 --steps 20 --save "$latin.elec"
[ "$status" = 0 ] && [ -f "$latin.elec" ] || fail "--save $latin.elec: status $status, $(cat err.txt)"
run "$latin.elec" --structure System3 --steps 5 --save $'\xe9t\xe9-{name}.elec'
[ "$status" = 0 ] && [ -f $'\xe9t\xe9-'"$latin.elec" ] || fail "$latin.elec: status $status, $(cat err.txt)"
rm -- "$latin.elec" $'\xe9t\xe9-'"$latin.elec"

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
help=$("$runner" --help)
grep -q '^Exit status:' <<<"$help" || fail "--help tells no exit status"
grep -q '129 hung up' <<<"$help" || fail "--help tells no status for SIGHUP"
! grep -q 'help-all' <<<"$help" || fail "--help lists --help-all"
"$runner" --version | grep -q '^quondel-run [0-9]' || fail "--version: $("$runner" --version)"

listing() { find . -mindepth 1 | sort; }
for signal in INT:130 TERM:143 HUP:129; do
  step "SIG${signal%:*}: status ${signal#*:}, the old trace kept and no other file"
  echo "old trace" >long.csv
  before=$(listing)
  "$runner" System7 --steps 1000000000 --trace long.csv --save long.elec 2>err.txt &
  pid=$!
  for _ in $(seq 50); do
    [ "$(listing)" != "$before" ] && break
    sleep 0.1
  done
  sleep 0.3
  kill -"${signal%:*}" "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" = "${signal#*:}" ] || fail "SIG${signal%:*}: status $status, $(cat err.txt)"
  [ "$(cat long.csv)" = "old trace" ] || fail "SIG${signal%:*}: the old trace was changed"
  [ "$(listing)" = "$before" ] || fail "SIG${signal%:*}: files left: $(listing | comm -13 <(echo "$before") -)"
  grep -q '^System7: interrupted after [0-9]* steps of System7; nothing written$' err.txt ||
    fail "SIG${signal%:*}: $(cat err.txt)"
  rm long.csv
done

step "a run that ended before the signal has written its outputs"
"$runner" System1 System7 --jobs 2 --threads 1 --steps 300000 --save '{name}.elec' 2>err.txt &
pid=$!
for _ in $(seq 300); do
  [ -e System1.elec ] && break
  sleep 0.1
done
kill -INT "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 130 ] || fail "interrupted: status $status, $(cat err.txt)"
[ "$(stat -c %s System1.elec)" = 576 ] || fail "System1, ended before the signal, has no state: $(cat err.txt)"
[ ! -e System7.elec ] || fail "System7, interrupted, wrote its state"
grep -q '^System1: 300000 steps of System1 in .*; wrote state System1.elec$' err.txt || fail "$(cat err.txt)"
rm System1.elec

step "Ctrl+C on a small terminal: the board fits, no stray columns, one line for runs never started"
python=$(command -v python3 || true)
if [ -n "$python" ]; then
  scenarios=()
  for _ in $(seq 40); do scenarios+=(System7); done
  status=0
  "$python" "$here/lib/on_terminal.py" 6 80 --ctrl-c-after "more going" -- \
    "$runner" "${scenarios[@]}" --jobs 12 --threads 1 --steps 1000000000 >screen.bin || status=$?
  [ "$status" = 130 ] || fail "Ctrl+C: status $status, $(cat -v screen.bin)"
  grep -qa '\^C' screen.bin || fail "the terminal did not echo ^C: $(cat -v screen.bin)"
  # After the echoed ^C the next line is drawn from the first column.
  [ "$(grep -ao $'\\^C.' screen.bin | head -n 1)" = $'^C\r' ] || fail "no carriage return after ^C: $(cat -v screen.bin)"
  # The board is cleared a line at a time upwards: never more lines than the 5 rows above the cursor.
  most=$(grep -aoE $'(\e\\[1A\e\\[2K)+' screen.bin | awk '{ print length($0) / 8 }' | sort -n | tail -n 1)
  [ "${most:-0}" -le 5 ] || fail "a board of $most lines on a terminal of 6 rows"
  [ "$(grep -ac 'interrupted after' screen.bin)" = 12 ] || fail "Ctrl+C: $(cat -v screen.bin)"
  grep -qa $'\r\e\\[2Kquondel-run: 28 of 40 runs never started\r$' screen.bin || fail "Ctrl+C: $(cat -v screen.bin)"
else
  step "skipped: no python3 for a terminal of its own"
fi
step "done"
