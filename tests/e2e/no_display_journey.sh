#!/usr/bin/env bash
# A first start on a machine without a graphical display: the program says plainly that
# it needs one and how to get one, and ends with exit status 1 instead of Qt's abort. So
# it does when the display it is given cannot be opened. The way it advises, xvfb-run,
# opens the window.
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
  for part in "$phrase" "needs one" "desktop session" "ssh -X" "xvfb-run -a $program" "xauth"; do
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

# The advice taken word for word: the window opens on xvfb-run's display.
e2e_step "the advised command opens the window"
read -ra advice < <(grep -o "xvfb-run -a [^ ]*" "$out/stderr")
[ "${advice[*]}" = "xvfb-run -a $program" ] || e2e_fail "the advice reads '${advice[*]}'"
setsid "${advice[@]}" >"$out/advised.log" 2>&1 </dev/null &
leader=$!
trap 'kill -- -"$leader" 2>/dev/null; rm -rf "$out"' EXIT
window_on_its_display() {
  local pid variables
  pid=$(pgrep -s "$leader" -x "$(basename "$program")") || return 1
  variables=$(tr '\0' '\n' <"/proc/$pid/environ")
  [ -n "$(DISPLAY=$(sed -n 's/^DISPLAY=//p' <<<"$variables") \
    XAUTHORITY=$(sed -n 's/^XAUTHORITY=//p' <<<"$variables") \
    xdotool search --onlyvisible --name '^Quondel$' 2>/dev/null)" ]
}
e2e_poll_until 30 window_on_its_display ||
  e2e_fail "xvfb-run -a $program showed no window; it wrote: $(head -c 2000 "$out/advised.log")"

e2e_step "done"
