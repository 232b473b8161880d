#!/usr/bin/env bash
# The test command's totals (scripts/tally.sh) over phase outputs of every
# kind: skipped and disabled tests count as skipped, never as passed; tests
# left out for want of root count as a kind of their own; fuzz targets count
# once.
#   tally_test.sh REPOSITORY
set -uo pipefail

tally=$1/scripts/tally.sh
T=$(mktemp -d "${TMPDIR:-/tmp}/tally-test.XXXXXX")
trap 'rm -rf "$T"' EXIT
status=0

# check NAME "PASSED FAILED SKIPPED" < LOG
check() {
  cat >"$T/$1.log"
  local got
  got=$("$tally" "$T/$1.log") || { echo "FAIL [$1]: tally.sh failed"; status=1; return; }
  [[ $got == "$2" ]] || { echo "FAIL [$1]: got '$got', expected '$2'"; status=1; }
}

check all_passed "5 0 0 0" <<'LOG'
100% tests passed, 0 tests failed out of 5
LOG

check skipped_and_failed "2 1 2 0" <<'LOG'
 3/5 Test #3: a ......***Skipped   0.00 sec
80% tests passed, 1 tests failed out of 5

The following tests did not run:
	  3 - a (Skipped)
	  4 - b (Disabled)

The following tests FAILED:
	  5 - c (Failed)
LOG

check two_suites_without_root "6 0 1 21" <<'LOG'
needs root: 19 tests not run (not root)
 2/4 Test #2: a ......***Skipped   0.00 sec
100% tests passed, 0 tests failed out of 4

The following tests did not run:
	  2 - a (Skipped)
needs root: 2 tests not run (not root)
100% tests passed, 0 tests failed out of 3
LOG

check fuzz_targets "2 1 0 0" <<'LOG'
param_parser_fuzz: ok, 223394 executions in 10 s
setters_fuzz: FAILED, ? executions in 10 s
get_data_by_cmd_fuzz: ok, 305135 executions in 10 s
LOG

check nothing_reported "0 0 0 0" </dev/null

[[ $status == 0 ]] && echo "PASS [tally]"
exit $status
