#!/usr/bin/env bash
# Builds the Debian packages from this tree and checks them without installing them: their
# files, their fields, lintian, both programs and the Python module run from an unpacked
# copy. The build and the packages are made in a temporary folder, removed at the end:
# the tree's build-package/ and dist/ stay as they are.
set -euo pipefail
root="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/quondel-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

for tool in dpkg-buildflags dpkg-shlibdeps dpkg-deb lintian cpack; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
built="$(bash "$root/scripts/build_package.sh" "$work/build" "$work/dist")"
deb="$(tail -n 1 <<<"$built")"
[ -f "$deb" ] || fail "no package at $deb"
python_deb="$(grep '/python3-quondel_' <<<"$built" || true)"
[ -f "$python_deb" ] || fail "no package python3-quondel among: $built"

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

# The Python module's package: where Debian's python3 finds it, what it depends on, and
# the module imported and run from an unpacked copy.
[ "$(dpkg-deb -f "$python_deb" Package)" = python3-quondel ] || fail "the module's package is misnamed"
python_depends="$(dpkg-deb -f "$python_deb" Depends)"
for dependency in python3-numpy 'python3 (>= 3' libstdc++6; do
  grep -qF "$dependency" <<<"$python_depends" || fail "python3-quondel's Depends names no $dependency: $python_depends"
done
module=./usr/lib/python3/dist-packages/quondel
python_files="$(dpkg-deb -c "$python_deb" | awk '{print $6}')"
for f in $module/__init__.py $module/_quondel.pyi $module/py.typed ./usr/share/doc/python3-quondel/copyright; do
  grep -qx -- "$f" <<<"$python_files" || fail "python3-quondel lacks $f"
done
grep -q "^$module/_quondel\..*\.so\$" <<<"$python_files" || fail "python3-quondel lacks the extension"
grep -q python <<<"$files" && fail "the package quondel holds the Python module too"
dpkg-deb -x "$python_deb" "$work/python"
(cd "$work" && PYTHONPATH="$work/python/usr/lib/python3/dist-packages" /usr/bin/python3 -c "
import quondel
assert quondel.__file__.startswith('$work/python/'), quondel.__file__
run = quondel.Run(quondel.Scenario.preset('System1'))
run.step(100)
run.save('module.elec')
") || fail "the unpacked module did not import and run"
"$work/root/usr/bin/quondel-run" --quiet --steps 100 --save "$work/cli.elec" System1
cmp -s "$work/module.elec" "$work/cli.elec" || fail "the unpacked module and quondel-run disagree"
lintian --fail-on error "$python_deb" >"$work/lintian-python.txt" 2>&1 ||
  { cat "$work/lintian-python.txt" >&2; fail "lintian reports errors in python3-quondel"; }
echo "package: $(basename "$python_deb") checked"
