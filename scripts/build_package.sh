#!/usr/bin/env bash
# Builds the Debian packages of Quondel in BUILD and writes them to OUT: the program's
# quondel_<version>_<arch>.deb and the Python module's python3-quondel_<version>_<arch>.deb.
# Prints their paths, the program's last; installs nothing. Compiled with Debian's own
# build flags (hardening included).
#   bash scripts/build_package.sh BUILD OUT
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
out="$2"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The preset package takes Debian's flags from these two variables.
QUONDEL_PACKAGE_CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
QUONDEL_PACKAGE_LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export QUONDEL_PACKAGE_CXXFLAGS QUONDEL_PACKAGE_LDFLAGS
cmake -S "$root" --preset package -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
# The Python module's package first; the last line names the program's.
for python_deb in "$build"/cpack/python3-quondel_*.deb; do
  [ -e "$python_deb" ] || continue
  mv -f "$python_deb" "$out/"
  echo "$out/$(basename "$python_deb")"
done
deb="$(basename "$(ls "$build"/cpack/quondel_*.deb)")"
mv -f "$build/cpack/$deb" "$out/$deb"
echo "$out/$deb"
