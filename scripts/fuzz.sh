#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build/fuzz) and runs them side by side
# for SECONDS each (default 20), starting from the seeds in fuzz/corpus/
# (with fuzz/dict/<target>.dict where there is one), and prints how many
# inputs each one ran. Fails when any target finds a crash, a sanitizer
# report or a broken invariant; the input that did it is kept in
# build/fuzz/findings/<target>/ and its report in build/fuzz/logs/<target>.log.
# New inputs found go to build/fuzz/corpus/<target>/, never to the seeds.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]    (no target: all of them)
# Needs: clang, libclang-rt-14-dev (libFuzzer and the sanitizer runtimes), cmake.
# VVE_JOBS sets the number of parallel build jobs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
[[ $seconds =~ ^[0-9]+$ ]] || { echo "SECONDS must be a whole number" >&2; exit 2; }
shift $(( $# > 0 ? 1 : 0 ))
dir="$root/build/fuzz"
seeds="$root/fuzz/corpus"

if [[ $# -gt 0 ]]; then
  targets=("$@")
else
  targets=()
  for seed_dir in "$seeds"/*/; do targets+=("$(basename "$seed_dir")"); done
fi

mkdir -p "$dir"
echo "== fuzz: configuring and building in $dir"
(cd "$root" && cmake --preset fuzz) >"$dir/configure.log" 2>&1 ||
  { cat "$dir/configure.log"; exit 1; }
(cd "$root" && cmake --build --preset fuzz -j"${VVE_JOBS:-$(nproc)}") >"$dir/build.log" 2>&1 ||
  { tail -n 60 "$dir/build.log"; exit 1; }

echo "== fuzz: running ${#targets[@]} targets for $seconds s each"
declare -A pids
for target in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$target" "$dir/findings/$target" "$dir/logs"
  options=()
  dictionary="$root/fuzz/dict/$target.dict"
  [[ -f $dictionary ]] && options+=("-dict=$dictionary")
  "$dir/fuzz/bin/$target" "$dir/corpus/$target" "$seeds/$target" "${options[@]}" \
    -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$target/" \
    >"$dir/logs/$target.log" 2>&1 &
  pids[$target]=$!
done

status=0
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then outcome=ok; else outcome=FAILED; status=1; fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$target.log")
  echo "$target: $outcome, ${executions:-?} executions in $seconds s"
  if [[ $outcome == FAILED ]]; then
    grep -E -A 30 'invariant broken|ERROR: |runtime error|deadly signal' \
      "$dir/logs/$target.log" | head -n 60
    ls "$dir/findings/$target"
  fi
done
exit $status
