#!/usr/bin/env bash
# Counts the tests that a phase's output reports and prints
# "PASSED FAILED SKIPPED NEED_ROOT":
#   - ctest summaries ("… tests passed, F tests failed out of T"), less the
#     tests that ctest lists as not run because Skipped or Disabled (ctest
#     counts those among the passed);
#   - "needs root: N tests not run" (scripts/native-ctest.sh), a kind of
#     its own: NEED_ROOT, not among SKIPPED;
#   - fuzz targets ("NAME_fuzz: ok" / "NAME_fuzz: FAILED", scripts/fuzz.sh).
#
#   scripts/tally.sh LOG
set -euo pipefail

log=$1
passed=0 failed=0 skipped=0 need_root=0
while read -r total bad; do
  passed=$((passed + total - bad))
  failed=$((failed + bad))
done < <(sed -nE 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\2 \1/p' "$log")
not_run=$(grep -cE '^\s+[0-9]+ - .* \((Skipped|Disabled)\)$' "$log" || true)
passed=$((passed - not_run))
skipped=$((skipped + not_run))
while read -r count; do
  need_root=$((need_root + count))
done < <(sed -nE 's/^needs root: ([0-9]+) tests not run.*/\1/p' "$log")
passed=$((passed + $(grep -cE '^[a-z0-9_]+_fuzz: ok' "$log" || true)))
failed=$((failed + $(grep -cE '^[a-z0-9_]+_fuzz: FAILED' "$log" || true)))
echo "$passed $failed $skipped $need_root"
