#!/usr/bin/env bash
# Installs on Debian 12 what Quondel's build, tests, checks and look need, and nothing when all is
# there. apt's own output goes to a log, shown only when it fails.
set -euo pipefail

# Each package, and what it is for.
packages=(
  g++               # the compiler
  make              # runs the build that cmake writes
  cmake             # the build
  qt6-base-dev      # Qt Widgets and Qt Test, moc, the X11 and offscreen platforms
  fonts-liberation2 # Liberation Sans and Serif, with the metrics of the faces the window is designed with
  fonts-dejavu-core # the face of the menus, dialogs and tooltips, and the stand-in for a missing face
  libgtest-dev      # GoogleTest: the core's tests
  libbenchmark-dev  # Google Benchmark: the programs in bench/, built with the rest
  xvfb              # the X server of the end-to-end tests and of the README's picture
  xauth             # what xvfb-run needs, the way to a virtual display that quondel advises
  xdotool           # their keys and clicks
  imagemagick       # their screenshots (import) and pixel reads (convert)
  locales           # locale-gen, for the tests under a decimal comma (de_DE.UTF-8)
  dpkg-dev          # dpkg-shlibdeps and dpkg-buildflags: the Debian package's dependencies and flags
  lintian           # Debian's checker of the package
  desktop-file-utils # desktop-file-validate: the tests' check of the desktop entry
  shared-mime-info  # update-mime-database: the tests' check of the scenario file's type
  python3-dev       # the headers of Debian's python3, for the Python module
  pybind11-dev      # the Python module's bindings of the core
  python3-numpy     # the module's arrays (numpy.longdouble: the 80-bit value)
  python3-pytest    # the module's tests
  python3-venv      # the test of `pip install .` into a virtual environment
  python3-pip       # pip in that environment
  parallel          # GNU parallel: the test of a family's shares run as separate processes
  python3-distributed # Dask's scheduler and workers: families of runs on a cluster, and their test
  munge             # Slurm's authentication daemon: the test of the Slurm array script on one node
  slurmctld         # Slurm's controller, for that test
  slurmd            # Slurm's node daemon, for that test
  slurm-client      # sbatch, squeue and scontrol, for that test
  python3-matplotlib  # the tests' PNG reader, and the plot of a trace in docs/python.md
  python3-pandas      # read_summary as a DataFrame, and its test
  libtsan2          # ThreadSanitizer's run-time: the threaded tests run under it (scripts/test_threads.sh)
  clang-format      # the format check of the sources against .clang-format (scripts/check_format.sh)
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "setup: '$*' needs root: run this as root or install sudo" >&2
    exit 1
  fi
}

log=$(mktemp "${TMPDIR:-/tmp}/quondel-setup.XXXXXX.log")
trap 'rm -f "$log"' EXIT
# Runs a command with its output in the log; on failure shows the log and stops.
quietly() {
  if ! "$@" >>"$log" 2>&1; then
    echo "setup: '$*' failed; its output:" >&2
    cat "$log" >&2
    exit 1
  fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  quietly as_root apt-get update
  quietly as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  echo "setup: installed ${missing[*]}"
fi

# A comma locale for the tests of the decimal separator.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    echo "setup: making the locale de_DE.UTF-8"
    quietly as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | quietly as_root tee -a /etc/locale.gen
    quietly as_root locale-gen
  fi
fi
