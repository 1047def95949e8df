#!/usr/bin/env bash
# Checks that every C++ file of src, tests and bench is as clang-format (of the set-up)
# formats it with the root .clang-format; names each file that is not.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(find src tests bench -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check_format: run clang-format -i on the files above" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
