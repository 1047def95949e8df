#!/usr/bin/env bash
# Builds the Debian packages of Quondel, dist/quondel_<version>_<arch>.deb and the Python
# module's dist/python3-quondel_<version>_<arch>.deb (set-up first).
# Compiled with Debian's own build flags (hardening included) in build-package/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
build="$root/build-package"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUONDEL_BUILD_TESTS=OFF -DQUONDEL_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DQUONDEL_PYTHON_INSTALL_DIR=lib/python3/dist-packages >/dev/null
cmake --build "$build" -j"$(nproc)"
mkdir -p "$root/dist"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
# The Python module's package first; the last line names the program's.
for python_deb in "$build"/cpack/python3-quondel_*.deb; do
  [ -e "$python_deb" ] || continue
  mv -f "$python_deb" "$root/dist/"
  echo "dist/$(basename "$python_deb")"
done
deb="$(basename "$(ls "$build"/cpack/quondel_*.deb)")"
mv -f "$build/cpack/$deb" "$root/dist/$deb"
echo "dist/$deb"
