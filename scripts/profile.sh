#!/usr/bin/env bash
# Counts the instructions of each benchmarked call and of its floor under
# callgrind, and prints them per call with their ratios. Unlike timings, the
# counts do not move with the machine's load. Each case runs N and 2N times
# in a process of its own (build/bench/bench/vve_instructions); the
# difference divided by N leaves out the start and the end.
#   scripts/profile.sh [N]      N defaults to 20000
# Keeps each run's callgrind file in build/bench/profile/ for
# callgrind_annotate. Needs: valgrind, cmake, g++.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
out="$build/profile"
n=${1:-20000}
[[ $n =~ ^[0-9]+$ ]] || { echo "N must be a whole number" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "profile.sh: valgrind is missing: apt-get install valgrind" >&2; exit 1; }

mkdir -p "$out"
{ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  cmake --build "$build" --target vve_instructions -j 4; } >"$out/build.log" 2>&1 ||
  { cat "$out/build.log" >&2; exit 1; }
program="$build/bench/vve_instructions"

# With an object directory of its own: no application's segment is touched.
run=("$root/scripts/private-objects.sh")

# Instructions of `case` run `count` times, the whole process.
count() {
  local file="$out/$(echo "$1" | tr / _).$2.callgrind"
  "${run[@]}" valgrind --tool=callgrind --callgrind-out-file="$file" "$program" "$1" "$2" \
    2>&1 | sed -n 's/.*Collected : //p'
}

declare -A per_call
for name in $("${run[@]}" "$program" --list); do
  one=$(count "$name" "$n")
  two=$(count "$name" $((2 * n)))
  per_call[$name]=$(( (two - one) / n ))
done

# The goals of the command path, with the same bounds as scripts/bench.sh
# gives the time ratios (the floor takes its lock try-first and parses the
# command; the setters' floors keep the journal), and the
# instruction budgets. Valgrind does not count the clock's vDSO read, so
# counts say nothing of the timed lock: bench.sh's timed floor does.
verdict() { if awk -v x="$1" -v b="$2" -v op="$3" \
    'BEGIN { exit !(op == "<=" ? x <= b : x >= b) }'; then echo met; else echo "NOT MET"; fi; }

printf '\nInstructions per call (callgrind, %d calls, clock reads not counted)\n' "$n"
printf '  %-20s %10s %10s %8s %10s  %s\n' call library floor ratio goal verdict
for name in GetConfig:1.05 GetVer:1.15 SetVer:1.15 SetUserState:1.15 SetOpenChargeSong:1.20 \
    SetConfig:1.15; do
  call=${name%%:*} goal=${name##*:}
  lib=${per_call[$call]} flo=${per_call[floor/$call]}
  ratio=$(awk -v l="$lib" -v f="$flo" 'BEGIN { printf "%.2f", l / f }')
  printf '  %-20s %10d %10d %7sx %9sx  %s\n' "$call" "$lib" "$flo" "$ratio" "<= $goal" \
    "$(verdict "$ratio" "$goal" "<=")"
done

printf '\nGoals (instructions)\n'
budget() {
  printf '  %-34s %8d  (%s)  %s\n' "$1" "$2" "$3 $4" "$(verdict "$2" "$4" "$3")"
}
budget "GetConfig" "${per_call[GetConfig]}" "<=" 550
budget "SetConfig (journal in)" "${per_call[SetConfig]}" "<=" 400
budget "C GetConfig - C++ GetConfig" $(( per_call[C/GetConfig] - per_call[GetConfig] )) "<=" 40
printf '  %-34s %8d  (no goal in instructions: bench.sh times it)\n' \
  "UTF-8 GetConfig - C++ GetConfig" $(( per_call[UTF-8/GetConfig] - per_call[GetConfig] ))
