#!/usr/bin/env bash
# Builds the Debian packages of Quondel, dist/quondel_<version>_<arch>.deb and the Python
# module's dist/python3-quondel_<version>_<arch>.deb (set-up first), in build-package/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build_package.sh" "$root/build-package" "$root/dist" | while read -r deb; do
  echo "dist/$(basename "$deb")"
done
