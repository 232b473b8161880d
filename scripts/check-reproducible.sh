#!/usr/bin/env bash
# Packages the checked-out commit twice, from two clones at two different
# paths, and compares byte by byte the artifacts in dist/, both DLLs and
# the shared library. Uncommitted changes are not part of it. The DLLs'
# separate debug files are compared too; nothing in them names a build's
# own directory (the paths are mapped to /usr/src). Run by
# `scripts/package.sh --check-reproducible`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
commit=$(git rev-parse HEAD)
work=$root/build/reproducible
rm -rf "$work"
mkdir -p "$work/first" "$work/second/at/another/depth"
clones=("$work/first/VuVezodEduVer" "$work/second/at/another/depth/elsewhere")

for clone in "${clones[@]}"; do
  git clone --quiet --no-checkout "$root" "$clone"
  git -C "$clone" checkout --quiet --detach "$commit"
  echo "== packaging $commit in $clone"
  (cd "$clone" && unset SOURCE_DATE_EPOCH && scripts/package.sh) | sed 's/^/   /'
done

# What is compared, relative to each clone.
compared=$(cd "${clones[0]}" && find dist -type f | sort
           find build/package/mingw/bin build/package/mingw64/bin -name 'VuVezodEduVer.dll*' | sort
           find build/package/native/VuVezodEduVer -name 'libVuVezodEduVer.so.*.*' -type f)
status=0
for f in $compared; do
  if cmp -s "${clones[0]}/$f" "${clones[1]}/$f"; then
    echo "identical: $f"
  else
    echo "DIFFERENT: $f"
    status=1
  fi
done
(( status == 0 )) && echo "reproducible: $(wc -l <<<"$compared") files identical in both builds"
exit $status
