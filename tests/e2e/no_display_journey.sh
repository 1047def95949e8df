#!/usr/bin/env bash
# A first start on a machine without a graphical display: the program says plainly that
# it needs one and how to get one, and ends with exit status 1 instead of Qt's abort. So
# it does when the display it is given cannot be opened. Needs no X server.
# shellcheck source=lib/wait.sh
source "$(dirname "$0")/lib/wait.sh"
set -euo pipefail
e2e_journey_name="$(basename "${0%.sh}")"
program=${1:?usage: bash no_display_journey.sh PROGRAM}
out=$(mktemp -d "${TMPDIR:-/tmp}/quondel-no-display.XXXXXX")
trap 'rm -rf "$out"' EXIT

# expect_refusal WHAT PHRASE ENV-ASSIGNMENTS...: runs the program under a bounded time with
# no display variables but the assignments given, and checks its status and message.
expect_refusal() {
  local what=$1 phrase=$2 status=0
  shift 2
  e2e_step "$what"
  timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" \
    >"$out/stdout" 2>"$out/stderr" </dev/null || status=$?
  [ "$status" = 1 ] || e2e_fail "$what: exit status $status, expected 1; it wrote: $(head -c 2000 "$out/stderr")"
  for part in "$phrase" "needs one" "desktop session" "ssh -X" "xvfb-run $program"; do
    grep -qF -- "$part" "$out/stderr" || e2e_fail "$what: the message lacks \"$part\": $(cat "$out/stderr")"
  done
  ! grep -qi "reinstall" "$out/stderr" || e2e_fail "$what: Qt's advice to reinstall is still shown"
  [ ! -s "$out/stdout" ] || e2e_fail "$what: wrote on standard output: $(head -c 500 "$out/stdout")"
}

expect_refusal "neither DISPLAY nor WAYLAND_DISPLAY" "no graphical display"
expect_refusal "an empty DISPLAY" "no graphical display" DISPLAY=

# A display number that no server serves.
display=
for n in $(seq 4711 4799); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || e2e_fail "no free display number to try"
expect_refusal "DISPLAY=$display, which no server serves" "cannot open the graphical display DISPLAY=$display" \
  DISPLAY="$display"

e2e_step "done"
