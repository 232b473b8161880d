#!/usr/bin/env bash
# Runs ctest in a build tree with the tests that use the machine-wide named
# objects (label "named_objects") in private /dev/shm and /run/user
# (scripts/isolated.sh). Where isolation cannot be had, those tests are not
# run, never against the machine's real objects: the rest runs, and a line
# says how many were skipped and why.
#
#   scripts/isolated-ctest.sh BUILD_DIR [CTEST_OPTION]...
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
[[ $# -ge 1 ]] || { echo "usage: $0 BUILD_DIR [CTEST_OPTION]..." >&2; exit 2; }
dir=$1
shift

if reason=$("$here/isolated.sh" --check 2>&1); then
  exec "$here/isolated.sh" ctest --test-dir "$dir" "$@"
fi
count=$(ctest --test-dir "$dir" -N -L named_objects | sed -n 's/^Total Tests: //p')
echo "${reason#isolated.sh: }"
echo "not isolated: ${count:-0} tests skipped (they use the machine's named objects)"
ctest --test-dir "$dir" -LE named_objects "$@"
