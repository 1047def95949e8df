#!/usr/bin/env bash
# CPU time that the real program uses while it waits, on a display of its own: 10 s
# after a run of the start-up table of data has been stopped, and 10 s of a run paused
# by the dialog of File > Save as ... The goal: next to nothing in both, whatever the
# number of threads of the run. Not a test; it prints its figures.
# Usage: [QUONDEL_THREADS=N] bash bench/ui/idle_cpu.sh build/quondel [seconds]
# shellcheck source=../../tests/e2e/lib/journey.sh
source "$(dirname "$0")/../../tests/e2e/lib/journey.sh"
program=${1:?usage: idle_cpu.sh PROGRAM [SECONDS]}
seconds=${2:-10}

# utime + stime of the process, all its threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$e2e_program_pid/stat"; }
threads_now() { awk '/^Threads:/ { print $2 }' "/proc/$e2e_program_pid/status"; }
ticks_per_second=$(getconf CLK_TCK)

# CPU seconds used over the next `seconds` seconds, and the threads at the end.
measure() {
  local before after
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" -v n="$(threads_now)" \
    'BEGIN { printf "%.2f s of CPU in %d s (%.1f%% of one core), %d threads\n", t / hz, s, 100 * t / hz / s, n }'
}

e2e_begin
e2e_start_program "$program" "QUONDEL_THREADS=${QUONDEL_THREADS:-}"

e2e_step "idle at start: $(measure)"

e2e_key Return
e2e_wait_until 10 "Enter starts a run" e2e_running_look
sleep 2
e2e_step "during the run: $(measure)"
e2e_key Escape
e2e_wait_until 10 "Esc stops the run" e2e_stopped_look
e2e_step "stopped after a run: $(measure)"

e2e_key Return
e2e_wait_until 10 "Enter starts a second run" e2e_running_look
sleep 1
e2e_choose_file_item 3
e2e_wait_until 10 "the dialog of Save as ... opens" e2e_file_dialog_shown
sleep 1
e2e_step "a run paused by the dialog: $(measure)"
e2e_key Escape
e2e_wait_until 10 "the dialog closes" e2e_no_file_dialog
e2e_focus_main
e2e_key Escape
e2e_wait_until 10 "Esc stops the second run" e2e_stopped_look
