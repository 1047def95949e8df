#!/usr/bin/env bash
# A first start on a machine without a graphical display: the program says plainly that
# it needs one and how to get one, what the virtual one it advises is like, and what does
# without, and ends with exit status 1 instead of Qt's abort. So it does when the display
# or platform it is given cannot be opened; a bad command line is told first, as with a
# display. The way it advises, xvfb-run, opens the window.
# shellcheck source=lib/wait.sh
source "$(dirname "$0")/lib/wait.sh"
set -euo pipefail
e2e_journey_name="$(basename "${0%.sh}")"
program=${1:?usage: bash no_display_journey.sh PROGRAM}
out=$(mktemp -d "${TMPDIR:-/tmp}/quondel-no-display.XXXXXX")
trap 'rm -rf "$out"' EXIT

# A display number that no server serves.
display=
for n in $(seq 4711 4799); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || e2e_fail "no free display number to try"

# expect_start WHAT STATUS PHRASE ENVIRONMENT ARGUMENTS: runs the program under a bounded
# time with no display variables but those of ENVIRONMENT (assignments, "-" for none) and
# with the ARGUMENTS, and checks its status and message. Status 1 is the refusal with the
# advice; status 2 a bad command line, told in one line, as with a display.
expect_start() {
  local what=$1 expected=$2 phrase=$3 status=0
  local -a assignments=() arguments=()
  [ "$4" = - ] || read -ra assignments <<<"$4"
  read -ra arguments <<<"$5"
  e2e_step "$what"
  timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${assignments[@]}" "$program" \
    "${arguments[@]}" >"$out/stdout" 2>"$out/stderr" </dev/null || status=$?
  [ "$status" = "$expected" ] ||
    e2e_fail "$what: exit status $status, expected $expected; it wrote: $(head -c 2000 "$out/stderr")"
  grep -qF -- "$phrase" "$out/stderr" || e2e_fail "$what: the message lacks \"$phrase\": $(cat "$out/stderr")"
  if [ "$expected" = 1 ]; then
    for part in "needs one" "desktop session" "ssh -X" "xvfb-run -a $program" "xauth" "nobody sees the window" \
      "runs until it is ended: Ctrl+C" "quondel-run (quondel-run --help)" "the Python module quondel"; do
      grep -qF -- "$part" "$out/stderr" || e2e_fail "$what: the message lacks \"$part\": $(cat "$out/stderr")"
    done
  else
    [ "$(wc -l <"$out/stderr")" = 1 ] || e2e_fail "$what: more than the one line: $(cat "$out/stderr")"
  fi
  ! grep -qiE "reinstall|could not connect|core dumped" "$out/stderr" ||
    e2e_fail "$what: Qt's own failure is shown: $(cat "$out/stderr")"
  [ ! -s "$out/stdout" ] || e2e_fail "$what: wrote on standard output: $(head -c 500 "$out/stdout")"
}

# What | status | phrase | environment | arguments.
while IFS='|' read -r what status phrase environment arguments; do
  expect_start "$what" "$status" "$phrase" "$environment" "$arguments"
done <<CASES
neither DISPLAY nor WAYLAND_DISPLAY|1|no graphical display|-|
an empty DISPLAY|1|no graphical display|DISPLAY=|
DISPLAY=$display, which no server serves|1|cannot open the graphical display DISPLAY=$display.|DISPLAY=$display|
QT_QPA_PLATFORM=xcb, as some desktops set it|1|no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set (Qt platform "xcb").|QT_QPA_PLATFORM=xcb|
QT_QPA_PLATFORM=xcb and DISPLAY=$display|1|cannot open the graphical display DISPLAY=$display (Qt platform "xcb").|QT_QPA_PLATFORM=xcb DISPLAY=$display|
-platform xcb|1|(Qt platform "xcb")|-|-platform xcb
QT_QPA_PLATFORM=wayland without a compositor|1|(Qt platform "wayland")|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=quondel-none|
a scenario to open|1|no graphical display|-|a.elec
two files|2|quondel: one scenario file at a time: 'a.elec' and 'b.elec'|-|a.elec b.elec
two files, QT_QPA_PLATFORM=xcb|2|quondel: one scenario file at a time: 'a.elec' and 'b.elec'|QT_QPA_PLATFORM=xcb|a.elec b.elec
an unknown option|2|quondel: unknown option '--frobnicate' (quondel --help lists the options)|-|--frobnicate a.elec
an unknown option, DISPLAY=$display|2|quondel: unknown option '--frobnicate'|DISPLAY=$display|--frobnicate
Qt's and the X platform's own options|1|no graphical display|-|-style fusion -display $display -name q a.elec
CASES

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
