#!/usr/bin/env bash
# Builds and runs every test: the native suite, the suite under
# AddressSanitizer/UndefinedBehaviorSanitizer and ThreadSanitizer, short
# fuzzing runs, the suites of the 32-bit and 64-bit Windows DLLs under
# Wine, and the release artifacts made from those trees and inspected
# (scripts/package.sh, tests/package/check_packages.sh). Natively each test that uses the named objects has an object
# directory of its own (VUVEZODEDUVER_OBJECT_DIR), so every test runs, in
# parallel; Wine runs in a prefix of its own under build/.
#
# Usage: scripts/test.sh [--no-wine] [--no-sanitizers] [--no-fuzz]
# VVE_JOBS sets the number of parallel jobs (default: the number of cores).
set -uo pipefail
cd "$(dirname "$0")/.."

wine=1 sanitizers=1 fuzz=1
for arg in "$@"; do
  case "$arg" in
    --no-wine) wine=0 ;;
    --no-sanitizers) sanitizers=0 ;;
    --no-fuzz) fuzz=0 ;;
    *) echo "usage: $0 [--no-wine] [--no-sanitizers] [--no-fuzz]" >&2; exit 2 ;;
  esac
done

# The tests look at their processes through /proc, and so do Wine and
# Mono; a bare chroot has none mounted. What this command mounts it
# unmounts when it ends.
source scripts/proc-mount.sh
need_proc test.sh
trap 'proc_unmount test.sh' EXIT
# After /proc: the installation of Mono and Wine runs programs that need it.
scripts/install-deps.sh test "$@" || exit 1
export VVE_JOBS=${VVE_JOBS:-$(nproc)}
jobs=$VVE_JOBS
failed_phases=()
skipped_phases=()
passed=0 failed=0 skipped=0 need_root=0

# Each phase's whole output goes to a log of its own; the terminal gets a
# line per phase and one per failure.
logs=build/logs
mkdir -p "$logs"
phase_started=0

# A phase's heading, with the time since the test command started.
phase() {
  phase_started=$SECONDS
  printf '[%dm%02ds] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$1"
}

# The failures a log names: ctest's list of failed tests, failed fuzz
# targets and the scripts' "FAIL" lines.
failures_in() {
  grep -E '^\s+[0-9]+ - .* \(' "$1" | grep -vE '\((Skipped|Disabled)\)$' |
    sed -E 's/^\s+[0-9]+ - /failed: /'
  grep -E '^[a-z0-9_]+_fuzz: FAILED|^FAIL' "$1" | sed -E 's/^FAIL(ED)?:? *//; s/^/failed: /'
}

# The closing line of a phase: its counts and time, its log, and each
# failure; for a phase that failed naming no test, the end of its log.
#   report LOG STATUS [PASSED FAILED SKIPPED NEED_ROOT]
report() {
  local log=$1 status=$2 outcome=ok counts="" named
  ((status == 0)) || outcome=FAILED
  if [[ $# -ge 6 ]]; then
    counts=" $3 passed, $4 failed, $5 skipped,"
    (($6 == 0)) || counts+=" $6 not run for want of root,"
  fi
  printf '    %s:%s %ds; log: %s\n' "$outcome" "$counts" $((SECONDS - phase_started)) "$log"
  named=$(failures_in "$log" | sort -u | cut -c1-200)
  if [[ -n $named ]]; then
    sed 's/^/    /' <<<"$named"
  elif ((status)); then
    tail -n 15 "$log" | sed 's/^/    | /'
  fi
}

# Runs a phase's command with its output in LOG, adds the tests it reports
# to the totals (scripts/tally.sh) and reports it.
#   run_counted LOG COMMAND...
run_counted() {
  local log=$1 status p f s r
  shift
  ("$@") >"$log" 2>&1
  status=$?
  read -r p f s r < <(scripts/tally.sh "$log")
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
  need_root=$((need_root + r))
  report "$log" "$status" "$p" "$f" "$s" "$r"
  return "$status"
}

# Configures and builds with a preset, keeping the output in a log that is
# shown when it fails.
build() {
  local preset=$1 dir=$2 log=$2/build.log
  mkdir -p "$dir"
  if cmake --preset "$preset" >"$log" 2>&1 && cmake --build "$dir" -j"$jobs" >>"$log" 2>&1; then
    return 0
  fi
  grep -m 10 -E 'error|Error' "$log"
  echo "the build failed; its log: $log"
  return 1
}

# A phase left out by an option counts as one skipped item.
left_out() {
  skipped_phases+=("$1")
  skipped=$((skipped + 1))
}

phase "native build and tests"
if build native build/native; then
  run_counted "$logs/native.log" scripts/native-ctest.sh build/native --output-on-failure -j"$jobs" ||
    failed_phases+=("native")
else
  failed_phases+=("native build")
fi

if (( sanitizers )); then
  phase "sanitizers"
  run_counted "$logs/sanitizers.log" scripts/sanitizers.sh || failed_phases+=("sanitizers")
else
  left_out sanitizers
fi

if (( fuzz )); then
  phase "fuzzing (short)"
  run_counted "$logs/fuzzing.log" scripts/fuzz.sh "${VVE_FUZZ_SECONDS:-10}" || failed_phases+=("fuzzing")
else
  left_out fuzzing
fi

# Builds a Windows preset and runs its suite under Wine, in a prefix of that
# build tree's own, never the caller's WINEPREFIX: the named objects of Wine
# processes live in the prefix's wineserver, which another application may
# be using. Exit status 2: the build failed.
#   wine_suite PRESET BUILD_DIR WINEARCH
wine_suite() {
  local preset=$1 dir=$2 status
  export WINEDEBUG=-all WINEPREFIX=$PWD/$dir/wine-prefix WINEARCH=$3
  build "$preset" "$dir" || return 2
  [[ -d $WINEPREFIX ]] || wineboot -i >/dev/null 2>&1
  ctest --test-dir "$dir" --output-on-failure
  status=$?
  wineserver -k 2>/dev/null
  return $status
}

# wine_phase TITLE PRESET BUILD_DIR WINEARCH
wine_phase() {
  phase "$1"
  run_counted "$logs/$2.log" wine_suite "$2" "$3" "$4"
  case $? in
    0) ;;
    2) failed_phases+=("$2 build") ;;
    *) failed_phases+=("$2 under Wine") ;;
  esac
}

if (( wine )); then
  wine_phase "Windows DLL (mingw-w64 i686) under Wine" mingw build/mingw win32
  # After the 32-bit build: its programs run in this 64-bit prefix too, for
  # the tests across word sizes and the install tree of both DLLs.
  wine_phase "Windows 64-bit DLL (mingw-w64 x86-64) under Wine" mingw64 build/mingw64 win64
  # The release artifacts from the trees built above, inspected once.
  phase "packages (scripts/package.sh) and their inspection"
  if { scripts/package.sh --mingw build/mingw --mingw64 build/mingw64 --out build/dist &&
       tests/package/check_packages.sh build/dist . build/mingw64/wine-prefix build/package-check
     } >"$logs/packages.log" 2>&1; then
    passed=$((passed + 1))
    report "$logs/packages.log" 0 1 0 0 0
  else
    failed_phases+=("packages")
    failed=$((failed + 1))
    report "$logs/packages.log" 1
  fi
else
  left_out "Windows DLLs"
  left_out "packages"
fi

echo
# A phase that failed without reporting a failed test still counts as one.
if [[ ${#failed_phases[@]} -ne 0 && $failed -eq 0 ]]; then failed=1; fi
[[ ${#failed_phases[@]} -eq 0 ]] || echo "phases failed: ${failed_phases[*]}"
[[ ${#skipped_phases[@]} -eq 0 ]] || echo "not run (each counted as one skipped): ${skipped_phases[*]}"
printf 'in %dm%02ds\n' $((SECONDS / 60)) $((SECONDS % 60))
echo "$passed passed, $failed failed, $skipped skipped, $need_root not run for want of root"
[[ ${#failed_phases[@]} -eq 0 ]]
