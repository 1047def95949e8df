#!/bin/bash
# --merge of the 16 shares of a family of 10,000 runs (goal: under a second), CSV and
# JSON, timed from outside by farm-bench (or once by /usr/bin/time where it is missing),
# with its peak memory. The shares are made first with one step a run.
#
#   bash bench/merge_shares.sh build/quondel-run
set -euo pipefail
run=$(realpath "${1:-build/quondel-run}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
family=(System7 --steps 1 --vary A3=0:2:100 --vary D3=0.5:1.5:100 --stop-apart 40 --threads 1 --quiet)
for ext in csv json; do
  for k in $(seq 1 16); do
    "$run" "${family[@]}" --jobs "$(nproc)" --part "$k/16" --summary "part-$k.$ext"
  done
  shares=(part-*."$ext")
  echo "--merge of ${#shares[@]} shares, $(cat "${shares[@]}" | wc -c) bytes, of a family of 10,000 runs ($ext):"
  if command -v farm-bench >/dev/null; then
    farm-bench -n 5 -- "$run" "${family[@]}" --merge "${shares[@]}" --summary "all.$ext"
  else
    /usr/bin/time -f "%e s, %M KiB" "$run" "${family[@]}" --merge "${shares[@]}" --summary "all.$ext"
  fi
  [ "$(grep -c '"index"' "all.$ext" || true)" = 10000 ] || [ "$(($(wc -l <"all.$ext") - 1))" = 10000 ]
done
