#!/usr/bin/env bash
# Sets up, builds and starts Quondel.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
exec "$root/build/quondel"
