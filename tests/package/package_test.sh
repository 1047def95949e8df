#!/usr/bin/env bash
# Builds the Debian package from this tree and checks it without installing it: its
# files, its fields, lintian, and both programs run from an unpacked copy.
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

deb="$root/$(bash "$root/scripts/package.sh" | tail -n 1)"
[ -f "$deb" ] || fail "no package at $deb"

files="$(dpkg-deb -c "$deb" | awk '{print $6}')"
wanted=(
  ./usr/bin/quondel ./usr/bin/quondel-run
  ./usr/share/applications/quondel.desktop ./usr/share/mime/packages/quondel.xml
  ./usr/share/man/man1/quondel.1.gz ./usr/share/man/man1/quondel-run.1.gz
  ./usr/share/doc/quondel/copyright ./usr/share/doc/quondel/changelog.gz
)
for size in 32 48 64 128 256; do wanted+=("./usr/share/icons/hicolor/${size}x${size}/apps/quondel.png"); done
for f in "${wanted[@]}"; do grep -qx -- "$f" <<<"$files" || fail "the package lacks $f"; done

dpkg-deb -x "$deb" "$work/root"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
version="$(env -u QT_QPA_PLATFORM "$work/root/usr/bin/quondel" --version)"
[ "$version" = "quondel $(dpkg-deb -f "$deb" Version)" ] || fail "quondel --version says '$version'"
[ "$("$work/root/usr/bin/quondel-run" --version)" = "quondel-run $(dpkg-deb -f "$deb" Version)" ] ||
  fail "quondel-run --version disagrees with the package"
[ "$(dpkg-deb -f "$deb" Package)" = quondel ] || fail "the package is not named quondel"
[ "$(dpkg-deb -f "$deb" Section)" = science ] || fail "the package is not in science"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -q "$lib" <<<"$depends" || fail "Depends names no $lib: $depends"
done

(cd "$work" && "$work/root/usr/bin/quondel-run" --quiet --steps 100 --picture run.png System1) ||
  fail "the unpacked quondel-run did not run"
[ -s "$work/run.png" ] || fail "the unpacked quondel-run wrote no picture"
report=$(desktop-file-validate "$work/root/usr/share/applications/quondel.desktop" 2>&1) ||
  fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
for page in quondel quondel-run; do
  zcat "$work/root/usr/share/man/man1/$page.1.gz" | grep -q '^\.SH EXIT STATUS' || fail "$page(1) has no exit status"
done

lintian --fail-on error --suppress-tags binary-has-unneeded-section "$deb" >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt" >&2; fail "lintian reports errors"; }
echo "package: $(basename "$deb") checked"
