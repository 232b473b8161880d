#!/usr/bin/env bash
# Installs the package as a user would (pip, offline, from Debian's
# setuptools) into a fresh virtual environment and runs its tests there
# against a built library:
#   run_tests.sh PYTHON LIBRARY WORK_DIR [PYTEST_OPTION]...
set -euo pipefail
python=$1 library=$2 work=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
# Built and tested from a copy, so that the source tree gets none of what
# pip and pytest leave behind.
mkdir -p "$work"
cp -r "$here/.." "$work/source"
# The system's site packages give the venv setuptools and pytest.
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-index --no-build-isolation "$work/source" \
  >"$work/pip.log" 2>&1 || { cat "$work/pip.log"; exit 1; }
cd "$work"
VUVEZODEDUVER_LIBRARY=$library exec "$work/venv/bin/python" -m pytest -p no:cacheprovider \
  -q "$work/source/tests" "$@"
