#!/usr/bin/env bash
# Runs ctest in a native build tree. Every test that uses the named objects
# has an object directory of its own, so all of them run, in parallel. The
# tests labelled "needs_root" (they run processes as another user, or plant
# objects of another user) run only as root; otherwise they are left out and
# a line says how many:
#   "needs root: N tests not run (not root)"
#
#   scripts/native-ctest.sh BUILD_DIR [CTEST_OPTION]...
set -uo pipefail

[[ $# -ge 1 ]] || { echo "usage: $0 BUILD_DIR [CTEST_OPTION]..." >&2; exit 2; }
dir=$1
shift

if [[ $(id -u) == 0 ]]; then
  exec ctest --test-dir "$dir" "$@"
fi
count=$(ctest --test-dir "$dir" -N -L needs_root | sed -n 's/^Total Tests: //p')
echo "needs root: ${count:-0} tests not run (not root)"
ctest --test-dir "$dir" -LE needs_root "$@"
