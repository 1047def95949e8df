# Sourced by the scripts that run test programs under a sanitizer: runs each program
# of "programs" from "$build/tests", with its files under "$home", and fails on a
# failed test or on any line of the sanitizer's report in its output.
#   run_sanitized SCRIPT-NAME SANITIZERS REPORT-PATTERN CLEAN-LINE
run_sanitized() {
  local script=$1 sanitizers=$2 report=$3 program log passed
  for program in "${programs[@]}"; do
    log="$home/$program.log"
    if ! "$build/tests/$program" >"$log" 2>&1 || grep -Eq "$report" "$log"; then
      cat "$log" >&2
      echo "$script: $program fails under $sanitizers" >&2
      exit 1
    fi
    passed="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log")"
    echo "$script: $program: ${passed:-no} tests passed; $4"
  done
}
