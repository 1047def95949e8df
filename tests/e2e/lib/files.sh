# shellcheck shell=bash
# The scenario files the program writes, byte by byte.

# COUNT bytes of FILE from OFFSET, as lower-case hex pairs separated by spaces.
e2e_bytes_at() { od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

e2e_has_size() { [ "$(stat -c %s "$1" 2>/dev/null)" = "$2" ]; }

# Fails unless the COUNT bytes of FILE from OFFSET are BYTES.
e2e_expect_bytes() {
  local file=$1 offset=$2 bytes=$3 what=$4 count seen
  count=$(($(echo "$bytes" | wc -w)))
  seen=$(e2e_bytes_at "$file" "$offset" "$count")
  [ "$seen" = "$bytes" ] || e2e_fail "$what: bytes $offset to $((offset + count - 1)) of $file: expected $bytes, seen $seen"
}
