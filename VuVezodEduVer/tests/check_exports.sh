#!/usr/bin/env bash
# Checks that a built library exports exactly the seven functions of the
# public header: check_exports.sh so|dll FILE
set -euo pipefail
kind=$1 file=$2
case "$kind" in
  so)
    names=$(nm -DC --defined-only "$file" | awk '$2 ~ /^[TtWw]$/ { $1 = $2 = ""; print }' | sed 's/^ *//')
    other=$(nm -D --defined-only "$file" | awk '$2 !~ /^[TtWw]$/ && $2 != "A"')
    ;;
  dll)
    names=$(i686-w64-mingw32-objdump -p "$file" |
      sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
      sed -n 's/^\s*\[ *[0-9]*\] //p' | c++filt)
    other=""
    ;;
  *) echo "usage: $0 so|dll FILE" >&2; exit 2 ;;
esac
expected="InitShareMem ExitShareMem SetVer SetUserState SetOpenChargeSong SetConfig GetDataByCmd"
echo "$names"
[ -z "$other" ] || { echo "unexpected exported data: $other"; exit 1; }
count=$(printf '%s\n' "$names" | grep -c .)
[ "$count" -eq 7 ] || { echo "expected 7 exported functions, found $count"; exit 1; }
for f in $expected; do
  printf '%s\n' "$names" | grep -q "^VuVezodEduVer::$f(" || { echo "missing export: $f"; exit 1; }
done
echo "exports: the seven functions of namespace VuVezodEduVer, nothing else"
