#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, window (offscreen) and end-to-end (Xvfb),
# then the core built without Qt, the threaded tests under ThreadSanitizer, the unit
# tests of the core and quondel-run and the Python module's hostile tests under
# AddressSanitizer and UBSan, and the format.
# Arguments go to the first ctest (e.g. -LE package).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure --no-tests=error -j"$(nproc)" "$@")
bash "$root/scripts/test_without_qt.sh"
bash "$root/scripts/test_threads.sh"
bash "$root/scripts/test_sanitizers.sh"
bash "$root/scripts/test_python_sanitized.sh"
bash "$root/scripts/check_format.sh"
