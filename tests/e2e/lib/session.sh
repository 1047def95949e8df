# shellcheck shell=bash
# A private X server and temporary folder for one journey, removed on every exit.
# Sourced by journey.sh; needs Xvfb.

e2e_session_dir=""
e2e_xvfb_pid=""
e2e_program_pid=""
e2e_display_ready=""
e2e_watchdog_pid=""
e2e_journey_name="$(basename "${0%.sh}")"

# Stops what this journey started, by process id, and removes its folder.
e2e_cleanup() {
  local status=$?
  set +e
  trap - EXIT INT TERM
  [ -n "$e2e_watchdog_pid" ] && kill "$e2e_watchdog_pid" 2>/dev/null
  if [ "$status" -ne 0 ] && [ -n "$e2e_display_ready" ]; then
    import -window root "$PWD/failed-$e2e_journey_name.png" 2>/dev/null &&
      echo "e2e: the screen at the failure: $PWD/failed-$e2e_journey_name.png" >&2
  fi
  if [ -n "$e2e_program_pid" ] && kill -0 "$e2e_program_pid" 2>/dev/null; then
    kill "$e2e_program_pid" 2>/dev/null
    wait "$e2e_program_pid" 2>/dev/null
  fi
  if [ -n "$e2e_xvfb_pid" ]; then
    kill "$e2e_xvfb_pid" 2>/dev/null
    wait "$e2e_xvfb_pid" 2>/dev/null
  fi
  if [ -n "$e2e_session_dir" ]; then
    [ -n "${E2E_KEEP:-}" ] && mkdir -p "$E2E_KEEP" && cp -r "$e2e_session_dir" "$E2E_KEEP/"
    rm -rf "$e2e_session_dir"
  fi
  exit "$status"
}

# Should the journey itself be killed (a timeout's SIGKILL runs no trap), a watchdog
# stops the X server and the program, whose ids lie in the session's *.pid files, and
# removes the folder.
e2e_start_watchdog() {
  local journey=$$ dir=$e2e_session_dir
  (
    while kill -0 "$journey" 2>/dev/null; do sleep 1; done
    for f in "$dir"/*.pid; do [ -f "$f" ] && kill "$(cat "$f")"; done
    rm -rf "$dir"
  ) </dev/null >/dev/null 2>&1 &
  e2e_watchdog_pid=$!
}

# Starts the session: a temporary folder that is also the program's home, a 0700
# runtime folder, and an Xvfb on a display number the server picks itself, so that
# journeys run side by side never share a display.
e2e_begin() {
  e2e_session_dir="$(mktemp -d "${TMPDIR:-/tmp}/quondel-e2e.XXXXXX")"
  trap e2e_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  export XDG_RUNTIME_DIR="$e2e_session_dir/runtime"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  export HOME="$e2e_session_dir/home"
  export XDG_CONFIG_HOME="$HOME/.config"
  mkdir -p "$XDG_CONFIG_HOME"
  mkdir "$e2e_session_dir/work"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  export QT_QPA_PLATFORM=xcb

  local display_file="$e2e_session_dir/display"
  : >"$display_file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$display_file" >"$e2e_session_dir/xvfb.log" 2>&1 &
  e2e_xvfb_pid=$!
  echo "$e2e_xvfb_pid" >"$e2e_session_dir/xvfb.pid"
  e2e_start_watchdog
  e2e_wait_until 20 "Xvfb names its display" test -s "$display_file"
  DISPLAY=":$(tr -d '[:space:]' <"$display_file")"
  export DISPLAY
  e2e_wait_until 20 "Xvfb accepts clients" xdotool getdisplaygeometry
  e2e_display_ready=1
}

# A path inside the session's folder.
e2e_path() { echo "$e2e_session_dir/$1"; }
