#!/usr/bin/env bash
# Builds and runs every test: the native suite, the suite under
# AddressSanitizer/UndefinedBehaviorSanitizer and ThreadSanitizer, short
# fuzzing runs, and the 32-bit Windows DLL's suite under Wine.
# Usage: scripts/test.sh [--no-wine] [--no-sanitizers] [--no-fuzz]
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

scripts/install-deps.sh || exit 1
jobs=$(nproc)
failed_phases=()
passed=0 failed=0

# Runs a phase's command, showing its output, and adds the tests it reports
# (ctest summaries, fuzz targets) to the totals.
run_counted() {
  local log status line total bad
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  while read -r line; do
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  done < <(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log")
  passed=$((passed + $(grep -cE '^[a-z_]+_fuzz: ok' "$log")))
  failed=$((failed + $(grep -cE '^[a-z_]+_fuzz: FAILED' "$log")))
  rm -f "$log"
  return "$status"
}

phase() {
  echo
  echo "=== $1"
}

phase "native build and tests"
if cmake --preset native >/dev/null && cmake --build build/native -j"$jobs" >/dev/null; then
  run_counted ctest --test-dir build/native --output-on-failure -j"$jobs" || failed_phases+=("native")
else
  failed_phases+=("native build")
fi

if [ "$sanitizers" = 1 ]; then
  phase "sanitizers"
  run_counted scripts/sanitizers.sh || failed_phases+=("sanitizers")
fi

if [ "$fuzz" = 1 ]; then
  phase "fuzzing (short)"
  run_counted scripts/fuzz.sh "${VVE_FUZZ_SECONDS:-10}" || failed_phases+=("fuzzing")
fi

if [ "$wine" = 1 ]; then
  phase "Windows DLL (mingw-w64 i686) under Wine"
  export WINEDEBUG=-all WINEPREFIX="${WINEPREFIX:-$HOME/.wine-vve}" WINEARCH=win32
  [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
  if cmake --preset mingw >/dev/null && cmake --build build/mingw -j"$jobs" >/dev/null; then
    run_counted ctest --test-dir build/mingw --output-on-failure || failed_phases+=("wine")
  else
    failed_phases+=("mingw build")
  fi
  wineserver -k 2>/dev/null || true
fi

echo
if [ ${#failed_phases[@]} -ne 0 ]; then
  echo "failed: ${failed_phases[*]}"
  echo "$passed passed, $((failed > 0 ? failed : 1)) failed"
  exit 1
fi
echo "$passed passed, $failed failed"
