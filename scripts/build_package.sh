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
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUONDEL_BUILD_TESTS=OFF -DQUONDEL_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DQUONDEL_PYTHON_INSTALL_DIR=lib/python3/dist-packages >/dev/null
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
