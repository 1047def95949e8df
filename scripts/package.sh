#!/usr/bin/env bash
# Builds the Debian package of Quondel, dist/quondel_<version>_<arch>.deb (set-up first).
# Compiled with Debian's own build flags (hardening included) in build-package/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
build="$root/build-package"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUONDEL_BUILD_TESTS=OFF -DQUONDEL_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$(nproc)"
mkdir -p "$root/dist"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
deb="$(basename "$(ls "$build"/cpack/quondel_*.deb)")"
mv -f "$build/cpack/$deb" "$root/dist/$deb"
echo "dist/$deb"
