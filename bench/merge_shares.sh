#!/bin/bash
# --merge of the 16 shares of a family of 10,000 runs (goal: under a second), CSV and
# JSON, timed from outside by farm-bench (or once by /usr/bin/time where it is missing),
# with its peak memory: the shares alone (no SCENARIO) against the form with the
# family's command line. Given a second build (BASE), its --merge with the command line
# of shares it made itself is timed in turn with this build's. The shares are made first
# with one step a run.
#
#   bash bench/merge_shares.sh build/quondel-run [BASE]
set -euo pipefail
run=$(realpath "${1:-build/quondel-run}")
base=${2:+$(realpath "$2")}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
family=(System7 --steps 1 --vary A3=0:2:100 --vary D3=0.5:1.5:100 --stop-apart 40 --threads 1 --quiet)

# The shares of one build, in a folder of their own: a build's shares are its own format.
make_shares() {
  local build=$1 folder=$2 ext=$3
  mkdir -p "$folder"
  for k in $(seq 1 16); do
    "$build" "${family[@]}" --jobs "$(nproc)" --part "$k/16" --summary "$folder/part-$k.$ext"
  done
}

time_it() {
  if command -v farm-bench >/dev/null; then
    farm-bench -n 5 "$@"
  else
    while [ "$1" != -- ]; do shift 2; done
    shift
    /usr/bin/time -f "%e s, %M KiB" "$@"
  fi
}

for ext in csv json; do
  make_shares "$run" "$dir/new" "$ext"
  shares=("$dir"/new/part-*."$ext")
  echo "--merge of ${#shares[@]} shares, $(cat "${shares[@]}" | wc -c) bytes, of a family of 10,000 runs ($ext):"
  echo "A: the shares alone; B: with the family's command line"
  time_it --vs "$run ${family[*]} --merge ${shares[*]} --summary $dir/new/full.$ext" -- \
    "$run" --merge "${shares[@]}" --summary "$dir/new/all.$ext" --quiet
  for out in all full; do
    [ "$(grep -c '"index"' "$dir/new/$out.$ext" || true)" = 10000 ] ||
      [ "$(($(wc -l <"$dir/new/$out.$ext") - 1))" = 10000 ]
  done
  if [ -n "$base" ]; then
    make_shares "$base" "$dir/base" "$ext"
    base_shares=("$dir"/base/part-*."$ext")
    echo "A: this build with the family's command line; B: $base with it, of its own shares"
    time_it --vs "$base ${family[*]} --merge ${base_shares[*]} --summary $dir/base/full.$ext" -- \
      "$run" "${family[@]}" --merge "${shares[@]}" --summary "$dir/new/full.$ext"
  fi
done
