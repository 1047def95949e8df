#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, window (offscreen) and end-to-end (Xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
cd "$root/build"
ctest --output-on-failure --no-tests=error -j"$(nproc)" "$@"
