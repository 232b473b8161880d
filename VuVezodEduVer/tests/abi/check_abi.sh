#!/usr/bin/env bash
# The shared library's ABI against the baseline kept in the repository:
# functions and types may be added, nothing exported may change or go.
#   check_abi.sh LIBRARY BASELINE HEADERS_DIR            compare
#   check_abi.sh --update LIBRARY BASELINE HEADERS_DIR   write the baseline
# The baseline is written from a build with debug information (RelWithDebInfo)
# and only after exports were added, never to accept a change.
set -uo pipefail
update=0
if [[ ${1:-} == --update ]]; then update=1; shift; fi
library=$1 baseline=$2 headers=$3

if (( update )); then
  exec abidw --no-show-locs --no-corpus-path --drop-private-types --headers-dir "$headers" \
    --out-file "$baseline" "$library"
fi
abidiff --no-added-syms --headers-dir2 "$headers" "$baseline" "$library"
status=$?
if (( status != 0 )); then
  echo "ABI of ${library##*/} differs from $baseline (abidiff status $status)"
  exit 1
fi
echo "ABI of ${library##*/}: as in the baseline, or added to"
