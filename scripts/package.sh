#!/usr/bin/env bash
# Builds the Debian package of Quondel, dist/quondel_<version>_<arch>.deb (set-up first),
# in build-package/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
deb="$(bash "$root/scripts/build_package.sh" "$root/build-package" "$root/dist")"
echo "dist/$(basename "$deb")"
