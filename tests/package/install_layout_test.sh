#!/usr/bin/env bash
# cmake --install puts both programs, the desktop entry, the scenario file's type and the
# icons in place; the entry passes desktop-file-validate without a hint, opens the file
# it is given, and the type names the .elec files it is for.
#   bash install_layout_test.sh PREFIX BUILD
set -euo pipefail
prefix=$1 build=$2
fail() { echo "install: $*" >&2; exit 1; }

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in quondel quondel-run; do [ -x "$prefix/bin/$program" ] || fail "no bin/$program"; done
for s in 32 48 64 128 256; do
  [ -s "$prefix/share/icons/hicolor/${s}x${s}/apps/quondel.png" ] || fail "no ${s}x${s} icon"
done

entry=$prefix/share/applications/quondel.desktop
[ -f "$entry" ] || fail "no desktop entry"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
for line in 'Name=Quondel' 'Icon=quondel' 'Exec=quondel %f' 'Categories=Science;Physics;' \
  'MimeType=application/x-quondel-scenario;'; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks '$line'"
done

# The type, compiled as the system compiles it, gives *.elec files the type the entry opens.
types=$prefix/share/mime/packages/quondel.xml
[ -f "$types" ] || fail "no share/mime/packages/quondel.xml"
database=$(mktemp -d)
trap 'rm -rf "$database"' EXIT
mkdir "$database/packages"
cp "$types" "$database/packages/"
update-mime-database "$database" >/dev/null 2>&1 || fail "update-mime-database rejects $types"
grep -qx '50:application/x-quondel-scenario:\*\.elec' "$database/globs2" ||
  fail "*.elec is not application/x-quondel-scenario: $(grep -i elec "$database/globs2")"
