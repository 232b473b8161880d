#!/usr/bin/env bash
# Checks that a built library exports exactly the seven C++ functions of
# VuVezodEduVer.h and the C functions listed in VuVezodEduVer.def, the C ones
# undecorated, and nothing else; a DLL exports each under the ordinal that
# the .def pins, and a shared library under its version node:
#   check_exports.sh so|dll FILE DEF [OBJDUMP]
set -euo pipefail
kind=$1 file=$2 def=$3 objdump=${4:-objdump}
case "$kind" in
  so)
    # Each function bound to the library's version node (name@@NODE).
    versioned=$(nm -D --defined-only "$file" | awk '$2 ~ /^[TtWw]$/ { print $3 }')
    unversioned=$(grep -v '@@VUVEZODEDUVER_[0-9.]*$' <<<"$versioned" || true)
    [ -z "$unversioned" ] || { echo "exports without a version node: $unversioned"; exit 1; }
    names=$(sed 's/@@.*//' <<<"$versioned")
    other=$(nm -D --defined-only "$file" | awk '$2 !~ /^[TtWw]$/ && $2 != "A"')
    ;;
  dll)
    names=$("$objdump" -p "$file" |
      sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
      sed -n 's/^\s*\[ *[0-9]*\] //p')
    other=""
    ;;
  *) echo "usage: $0 so|dll FILE DEF [OBJDUMP]" >&2; exit 2 ;;
esac
# Demangled once: grep -q in a pipeline from c++filt may end before c++filt
# has written everything, which pipefail then reports as a failure.
demangled=$(printf '%s\n' "$names" | c++filt)
printf '%s\n' "$demangled"
[ -z "$other" ] || { echo "unexpected exported data: $other"; exit 1; }

cxx="InitShareMem ExitShareMem SetVer SetUserState SetOpenChargeSong SetConfig GetDataByCmd"
c=$(sed -n 's/^ *\(vve_[a-z0-9_]*\)\(@[0-9]*\)\{0,1\} .*$/\1/p' "$def")
[ -n "$c" ] || { echo "no C functions in $def"; exit 1; }
expected=$(( 7 + $(printf '%s\n' "$c" | grep -c .) ))
count=$(printf '%s\n' "$names" | grep -c .)
[ "$count" -eq "$expected" ] || { echo "expected $expected exported functions, found $count"; exit 1; }
for f in $cxx; do
  grep -q "^VuVezodEduVer::$f(" <<<"$demangled" || { echo "missing export: $f"; exit 1; }
done
for f in $c; do
  grep -qx "$f" <<<"$names" || { echo "missing or decorated export: $f"; exit 1; }
done
if [[ $kind == dll ]]; then
  # objdump numbers the name table's entries from the ordinal base.
  base=$("$objdump" -p "$file" | sed -n 's/^Export Address Table -- Ordinal Base \([0-9]*\).*/\1/p')
  actual=$("$objdump" -p "$file" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^\s*\[ *\([0-9]*\)\] \(.*\)$/\2 \1/p' |
    awk -v base="$base" '{ print $1, $2 + base }' | sort)
  pinned=$(sed -n 's/^ *\([A-Za-z_][A-Za-z0-9_]*\)\(@[0-9]*\)\{0,1\} *@\([0-9]*\) *$/\1 \3/p' "$def" | sort)
  [[ $(wc -l <<<"$pinned") -eq $expected ]] || { echo "not every export has an ordinal in $def"; exit 1; }
  if [[ $actual != "$pinned" ]]; then
    echo "ordinals differ from $def (<: the DLL, >: the .def):"
    diff <(printf '%s\n' "$actual") <(printf '%s\n' "$pinned") || true
    exit 1
  fi
  echo "every export under its pinned ordinal"
fi
echo "exports: the seven C++ functions of namespace VuVezodEduVer and the $((expected - 7)) C functions, nothing else"
