#!/usr/bin/env bash
# Builds the Debian package of Quondel in BUILD and writes it to OUT, and prints its
# path; installs nothing. Compiled with Debian's own build flags (hardening included).
#   bash scripts/build_package.sh BUILD OUT
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
out="$2"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUONDEL_BUILD_TESTS=OFF -DQUONDEL_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
deb="$(basename "$(ls "$build"/cpack/quondel_*.deb)")"
mv -f "$build/cpack/$deb" "$out/$deb"
echo "$out/$deb"
