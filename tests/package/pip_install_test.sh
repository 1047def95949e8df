#!/bin/bash
# `pip install .` and `pip install -e .` of this tree into a new virtual environment of Debian's
# python3, offline and with pip's build isolation as it comes; then the README's first Python
# example from outside the tree. Without venv or pip it says so and is skipped (status 77).
set -euo pipefail
root=$1
python=/usr/bin/python3
skip() {
  echo "skipped: $*"
  exit 77
}
[ -x "$python" ] || skip "no $python"
"$python" -c 'import venv, ensurepip' 2>/dev/null || skip "no venv for $python (scripts/setup.sh installs python3-venv)"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The module comes from the environment alone: nothing of the build's, nothing of the user's.
unset PYTHONPATH PYTHONHOME PYTHONNOUSERSITE PIP_NO_BUILD_ISOLATION
export PIP_NO_INDEX=1 PIP_NO_CACHE_DIR=1 PIP_DISABLE_PIP_VERSION_CHECK=1
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
# numpy is Debian's, seen through the system's site-packages.
"$python" -m venv --system-site-packages "$dir/v"
pip=("$dir/v/bin/pip" --quiet)

# The README's first Python example, and what its comment says the last line shows.
"$python" - "$root/README.md" "$dir/example.py" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
example = re.search(r"\*\*Python\.\*\*.*?```python\n(.*?)```", text, re.S).group(1)
last = example.rstrip("\n").split("\n")[-1]
expression, shown = (part.strip() for part in last.split("#", 1))
open(sys.argv[2], "w").write(example + f"assert repr({expression}) == {shown!r}, repr({expression})\n"
                             "print('example:', quondel.__file__)\n")
PY

check() {
  local where=$1 out
  out=$(cd "$dir" && "$dir/v/bin/python" example.py)
  echo "$out"
  case "$out" in
    "example: $where"*) ;;
    *) echo "the module came from elsewhere than $where"; exit 1 ;;
  esac
}

"${pip[@]}" install "$root" --config-settings "build-dir=$dir/build"
check "$dir/v/lib/python3."
"${pip[@]}" uninstall --yes quondel
! (cd "$dir" && "$dir/v/bin/python" -c 'import quondel' 2>/dev/null) || { echo "uninstalled, still importable"; exit 1; }

# Editable: the package as the build lays it out, on the environment's path.
"${pip[@]}" install --editable "$root" --config-settings "build-dir=$dir/build"
check "$dir/build/python/quondel"
echo "pip install . and pip install -e . give an importable quondel"
