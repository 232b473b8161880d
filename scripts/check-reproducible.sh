#!/usr/bin/env bash
# Packages the checked-out commit twice, from two clones at two different
# paths, and compares byte by byte the artifacts in dist/, both DLLs and
# the shared library. Uncommitted changes are not part of it. The DLLs'
# separate debug files and PDBs are compared too; nothing in them names a
# build's own directory (the paths are mapped to /usr/src, or relative). The two builds differ
# in umask (022, 077: the clone's files too), time zone, locale (a German
# one made with localedef where the locale sources are installed, else
# C.UTF-8 against POSIX) and number of jobs (VVE_JOBS, and one). Run by
# `scripts/package.sh --check-reproducible`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
commit=$(git rev-parse HEAD)
work=$root/build/reproducible
rm -rf "$work"
mkdir -p "$work/first" "$work/second/at/another/depth" "$work/locales"
clones=("$work/first/VuVezodEduVer" "$work/second/at/another/depth/elsewhere")

second_locale=POSIX
if localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8" 2>/dev/null; then
  second_locale=de_DE.UTF-8
fi
# umask, TZ, locale and jobs of each build.
settings=("022 UTC C.UTF-8 ${VVE_JOBS:-$(nproc)}" "077 Pacific/Chatham $second_locale 1")

for i in 0 1; do
  clone=${clones[$i]}
  read -r mask zone locale jobs <<<"${settings[$i]}"
  echo "== packaging $commit in $clone (umask $mask, TZ=$zone, LC_ALL=$locale, $jobs jobs)"
  (umask "$mask"
   [[ $locale != de_DE.UTF-8 ]] || export LOCPATH=$work/locales
   export TZ=$zone LC_ALL=$locale VVE_JOBS=$jobs
   unset SOURCE_DATE_EPOCH
   git clone --quiet --no-checkout "$root" "$clone"
   git -C "$clone" checkout --quiet --detach "$commit"
   cd "$clone" && scripts/package.sh) | sed 's/^/   /'
done

# What is compared, relative to each clone.
compared=$(cd "${clones[0]}" && find dist -type f | sort
           find build/package/mingw/bin build/package/mingw64/bin -name 'VuVezodEduVer.*' | sort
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
