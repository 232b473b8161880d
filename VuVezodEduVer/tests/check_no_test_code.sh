#!/usr/bin/env bash
# Checks that the shipped shared library holds no code of the tests: nothing
# of their namespace, the fault-injecting platform, or the seams of the Linux
# implementation's observed build (support/linux/object_seams.h), among all
# its symbols, local ones included:
#   check_no_test_code.sh FILE
set -euo pipefail
file=$1
symbols=$(nm -C "$file")
[ -n "$symbols" ] || { echo "no symbols in $file"; exit 1; }
found=$(grep -E 'VuVezodEduVer::testing::|FaultPlatform|ReportObjectStep|DefaultDirectoryRoot' \
  <<<"$symbols" || true)
[ -z "$found" ] || { echo "test code in ${file##*/}:"; echo "$found"; exit 1; }
echo "no test code in ${file##*/}"
