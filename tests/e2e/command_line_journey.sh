#!/usr/bin/env bash
# The window program's command line as a user types it: --help and --version answer at
# once; an unknown option or a second file is one line on stderr and exit status 2, with
# no window. Needs no X server.
# shellcheck source=lib/wait.sh
source "$(dirname "$0")/lib/wait.sh"
set -euo pipefail
e2e_journey_name="$(basename "${0%.sh}")"
program=${1:?usage: bash command_line_journey.sh PROGRAM}
out=$(mktemp -d "${TMPDIR:-/tmp}/quondel-command-line.XXXXXX")
trap 'rm -rf "$out"' EXIT
export XDG_RUNTIME_DIR="$out/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

# expect STATUS STDOUT-PHRASE STDERR-LINE ARGUMENTS...: the program on the offscreen
# platform, which would show a window were the command line good.
expect() {
  local want=$1 said=$2 told=$3 status=0
  shift 3
  e2e_step "quondel $*"
  QT_QPA_PLATFORM=offscreen timeout 30 "$program" "$@" >"$out/stdout" 2>"$out/stderr" </dev/null || status=$?
  [ "$status" = "$want" ] || e2e_fail "quondel $*: exit status $status, expected $want: $(head -c 500 "$out/stderr")"
  if [ -n "$said" ]; then grep -qF -- "$said" "$out/stdout" || e2e_fail "quondel $*: stdout lacks '$said'"; fi
  if [ -n "$told" ]; then
    [ "$(cat "$out/stderr")" = "$told" ] || e2e_fail "quondel $*: stderr is '$(cat "$out/stderr")', not '$told'"
    [ ! -s "$out/stdout" ] || e2e_fail "quondel $*: wrote on stdout"
  fi
}

expect 0 "Usage: quondel [--help | --version] [FILE.elec]" "" --help
expect 0 "quondel " "" mine.elec --version
expect 2 "" "quondel: unknown option '--bogus' (quondel --help lists the options)" --bogus mine.elec
expect 2 "" "quondel: unknown option '-x' (quondel --help lists the options)" -style fusion -x
expect 2 "" "quondel: one scenario file at a time: 'a.elec' and 'b.elec'" a.elec b.elec
e2e_step "done"
