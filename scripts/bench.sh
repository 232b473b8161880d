#!/usr/bin/env bash
# Builds the benchmark program in build/bench and runs it; it closes with a
# plain-text table of figures, ratios and goals (met / NOT MET), the checks
# of the benchmark itself, and then the figures of Python's calls beside bare
# ctypes calls (bench/python_query.py). It exits 1 when the program reports a
# defect of the benchmark (a floor slower than the library call of the same
# work), after printing everything.
#   scripts/bench.sh            the full run (under about two minutes)
#   scripts/bench.sh --short    a CI-sized run of a few seconds
# The full run ends with the killed writers' long run: 20,000 writers killed
# in the middle of their copies, with this process holding the segment and
# with another holding only the mapping (about five minutes).
# Further arguments go to the program (e.g. --benchmark_filter=GetConfig).
# It builds with VVE_JOBS jobs (all the cores when unset).
# It runs with an object directory of its own (scripts/private-objects.sh),
# so it never sees nor changes the segment of an application on this machine.
# Needs what the test command's native phase needs (the benchmark is built
# beside the tests: scripts/install-deps.sh --list test --no-wine
# --no-sanitizers --no-fuzz); libboost-dev for the Boost peer.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
log="$build/bench-build.log"

mkdir -p "$build"
jobs=${VVE_JOBS:-$(nproc)}
if ! { cd "$root" && cmake --preset bench && cmake --build --preset bench -j "$jobs"; } \
    >"$log" 2>&1; then
  if grep -q "Google Benchmark not found" "$log"; then
    echo "bench.sh: Google Benchmark is missing: apt-get install libbenchmark-dev" >&2
  else
    cat "$log" >&2
    echo "bench.sh: the build failed (log: $log)" >&2
  fi
  exit 1
fi

run_log="$build/bench-run.log"
uptime | sed 's/^/load at the start: /'
"$root/scripts/private-objects.sh" "$build/bench/vve_bench" "$@" | tee "$run_log"
status=${PIPESTATUS[0]}
# Following changes: wake latency beside a pipe floor, an idle waiter's CPU.
"$root/scripts/private-objects.sh" "$build/bench/vve_wake_bench" \
  $([[ " $* " == *" --short "* ]] && echo --short) | tee -a "$run_log" || status=1
# Python's calls beside bare ctypes calls, over the same library.
short=()
[[ " $* " == *" --short "* ]] && short=(--short)
PYTHONPATH="$root/python/src" VUVEZODEDUVER_LIBRARY="$build/VuVezodEduVer/libVuVezodEduVer.so.1" \
  "$root/scripts/private-objects.sh" python3 "$root/bench/python_query.py" "${short[@]}" ||
  status=1
if [[ " $* " != *" --short "* ]]; then
  if cmake --build "$build" --target vve_stress_tests -j "$jobs" >>"$log" 2>&1; then
    VVE_KILL_COUNT=20000 "$root/scripts/private-objects.sh" "$build/bin/vve_stress_tests" \
      --gtest_filter='*KilledWriterTest*' | grep -E 'writers killed|OK \]|FAILED' || status=1
  else
    echo "bench.sh: building the stress tests failed (log: $log)" >&2
    status=1
  fi
fi
uptime | sed 's/^/load at the end: /'
# A floor slower than the library call of the same work flatters the
# library: the run is not to be trusted, whatever its goals say.
if grep -q 'DEFECT' "$run_log"; then
  echo "bench.sh: defects of the benchmark itself (the DEFECT lines above)" >&2
  status=1
fi
exit "$status"
