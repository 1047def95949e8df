# shellcheck shell=bash
# Failing a journey step, and waiting for a condition with a bounded timeout.

# Ends the journey with a message that names the step and what was seen.
e2e_fail() {
  echo "e2e FAIL [$e2e_journey_name]: $*" >&2
  exit 1
}

e2e_step() { echo "e2e [$e2e_journey_name]: $*"; }

# e2e_wait_until SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it
# succeeds; fails the journey with WHAT when SECONDS pass first.
e2e_wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  while ! "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && e2e_fail "timed out after ${seconds}s waiting until: $what"
    sleep 0.1
  done
}

# Like e2e_wait_until, but returns 1 instead of failing.
e2e_poll_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  while ! "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}
