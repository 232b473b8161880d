#!/usr/bin/env bash
# A fresh process's first query costs what its later ones cost:
#   check_first_call.sh PROGRAM WORK_DIR
# - strace: between the markers around the first call, the process makes no
#   file call at all (no converter is opened, nothing is read from disk);
# - callgrind: the first call's instructions are within 1.5x of a later
#   call's, so whatever the first call does under the lock, a later one does
#   too. Symbols are bound at load (LD_BIND_NOW), as the dynamic linker's
#   first lookups are the process's cost, not the call's.
set -uo pipefail
program=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
failed=0

strace -f -e trace=%file -o "$work/strace.log" "$program" >"$work/strace.out" 2>&1 ||
  { echo "the program failed under strace:"; cat "$work/strace.out"; exit 1; }
between=$(sed -n '/vve-first-call-begins/,/vve-first-call-ends/p' "$work/strace.log" |
  grep -v 'vve-first-call-' || true)
if [[ -n $between ]]; then
  echo "the first call made file calls:"
  echo "$between"
  failed=1
else
  echo "strace: no file call in the first call"
fi

(cd "$work" && LD_BIND_NOW=1 valgrind --tool=callgrind --collect-atstart=no \
  --callgrind-out-file="$work/callgrind.out" "$program" >"$work/callgrind.log" 2>&1) ||
  { echo "the program failed under callgrind:"; cat "$work/callgrind.log"; exit 1; }
# One dump per call; each file's "totals:" line counts its instructions.
declare -A count
for file in "$work"/callgrind.out.*; do
  name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$file")
  count[$name]=$(sed -n 's/^totals: //p' "$file")
done
first=${count[first]:-} later=${count[later]:-}
if [[ -z $first || -z $later ]]; then
  echo "no counts from callgrind:"; cat "$work/callgrind.log"; exit 1
fi
echo "callgrind: first call $first instructions, later call $later"
if (( 2 * first > 3 * later )); then
  echo "the first call costs more than 1.5x a later one"
  failed=1
fi
exit $failed
