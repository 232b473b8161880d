#!/usr/bin/env bash
# Inspects what scripts/package.sh made: every artifact named with the
# version; the Windows SDK's tree, a C program built against the unpacked
# zip with each mingw-w64 toolchain and run under Wine; the Debian packages'
# metadata, then their installation with dpkg, a C program built against
# them through pkg-config and run, and their removal leaving nothing behind
# (use_debs.sh); the wheels' and the source tarball's contents, the Linux
# wheel installed into a fresh virtual environment and the Python example
# run on the library it carries; the NuGet package (check_nuget.sh).
#   check_packages.sh DIST_DIR SOURCE_DIR WINE_PREFIX WORK_DIR
set -uo pipefail
dist=$(realpath "$1") source=$(realpath "$2") prefix=$(realpath "$3") work=$(realpath -m "$4")
here=$(cd "$(dirname "$0")" && pwd)
status=0
fail() { echo "FAIL: $*"; status=1; }
rm -rf "$work"
mkdir -p "$work"

version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
arch=$(dpkg --print-architecture)
sdk_zip=$dist/VuVezodEduVer-$version-windows-sdk.zip
runtime=$dist/libvuvezodeduver${version%%.*}_${version}_$arch.deb
dev=$dist/libvuvezodeduver-dev_${version}_$arch.deb
tool=$dist/vvctl_${version}_$arch.deb
wheel=$dist/vuvezodeduver-$version-py3-none-any.whl
tarball=$dist/VuVezodEduVer-$version.tar.gz
artifacts=("$sdk_zip" "$runtime" "$dev" "$tool" "$wheel")
artifacts+=("$dist/VuVezodEduVer.$version.nupkg")
for tag in win32 win_amd64 linux_x86_64; do
  artifacts+=("$dist/vuvezodeduver-$version-py3-none-$tag.whl")
done
# The source tarball is made from a git checkout only: a tree unpacked from
# one has no history to archive.
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 && artifacts+=("$tarball")
for f in "${artifacts[@]}"; do
  [[ -f $f ]] || fail "missing ${f##*/}"
done
(( status == 0 )) || exit 1

echo "== the Windows SDK"
python3 -m zipfile -e "$sdk_zip" "$work/sdk"
sdk=$work/sdk/VuVezodEduVer-$version
expected=(README.md LICENSE include/VuVezodEduVer.h include/VuVezodEduVer_c.h
          lib/cmake/VuVezodEduVer/VuVezodEduVerConfig.cmake)
[[ ! -f $source/VuVezodEduVer/include/vve.hpp ]] || expected+=(include/vve.hpp)
[[ ! -f $source/csharp/VuVezodEduVer.cs ]] || expected+=(include/VuVezodEduVer.cs)
for word in x86 x64; do
  for f in bin/VuVezodEduVer.dll bin/VuVezodEduVer.dll.debug bin/VuVezodEduVer.pdb bin/vvctl.exe \
      lib/VuVezodEduVer.lib \
      lib/libVuVezodEduVer.dll.a lib/VuVezodEduVer.def lib/pkgconfig/VuVezodEduVer.pc \
      lib/cmake/VuVezodEduVer/VuVezodEduVerConfig.cmake; do
    expected+=("$word/$f")
  done
done
for f in "${expected[@]}"; do [[ -f $sdk/$f ]] || fail "not in the SDK: $f"; done
grep -rlF "$source" "$sdk" && fail "the SDK names the build's directories"
# The README is the Windows page, and every page it reaches is in the zip.
grep -qx '# Windows' "$sdk/README.md" || fail "the SDK's README is not the Windows page"
for page in "$sdk/README.md" "$sdk"/docs/*.md; do
  for link in $(grep -o '](\([a-z0-9/-]*\.md\)' "$page" | sed 's/^](//'); do
    [[ -f $(dirname "$page")/$link ]] || fail "${page#"$sdk/"} links to $link, which is not in the SDK"
  done
done
for word in x86 x64; do
  strings -el "$sdk/$word/bin/VuVezodEduVer.dll" | grep -qx "$version\.[0-9]*" ||
    fail "$word DLL: no FileVersion $version.N"
done

export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64
for pair in "x86 i686" "x64 x86_64"; do
  read -r word triple <<<"$pair"
  out=$work/consumer-$word
  mkdir -p "$out"
  if ! "$triple-w64-mingw32-gcc" -std=c99 -Wall -Werror -I"$sdk/include" "$here/consumer.c" \
      -L"$sdk/$word/lib" -lVuVezodEduVer -o "$out/consumer.exe"; then
    fail "the $word consumer does not build against the SDK"
    continue
  fi
  cp "$sdk/$word/bin/VuVezodEduVer.dll" "$out/"
  (cd "$out" && wine ./consumer.exe) || fail "the $word consumer under Wine"
  # vvctl.exe runs from the SDK's bin, beside the DLL it loads.
  [[ $(cd "$sdk/$word/bin" && wine ./vvctl.exe --version) == "vvctl $version" ]] ||
    fail "the $word vvctl.exe does not run from the SDK"
done
wineserver -k 2>/dev/null

echo "== the Debian packages"
for deb in "$runtime" "$dev" "$tool"; do
  dpkg-deb -f "$deb" Package Version Architecture Depends Maintainer
  [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "${deb##*/}: not version $version"
  # The changelog: this version's entry, signed by the package's maintainer.
  package=$(dpkg-deb -f "$deb" Package)
  changelog=$(dpkg-deb --fsys-tarfile "$deb" |
                tar -xOf - "./usr/share/doc/$package/changelog.Debian.gz" | gunzip) ||
    { fail "${deb##*/}: no usr/share/doc/$package/changelog.Debian.gz"; continue; }
  [[ $(head -n 1 <<<"$changelog") == "$package ($version) unstable; urgency=medium" ]] ||
    fail "${deb##*/}: changelog heading: $(head -n 1 <<<"$changelog")"
  grep -q '^  \* ' <<<"$changelog" || fail "${deb##*/}: the changelog has no entry"
  [[ $(tail -n 1 <<<"$changelog") == " -- $(dpkg-deb -f "$deb" Maintainer)  "* ]] ||
    fail "${deb##*/}: the changelog is not signed by the maintainer: $(tail -n 1 <<<"$changelog")"
done
dpkg-deb -f "$dev" Depends | grep -qxF "libvuvezodeduver${version%%.*} (= $version)" ||
  fail "the -dev package does not depend on exactly its runtime package"
dpkg-deb -f "$tool" Depends | grep -q "libvuvezodeduver${version%%.*} (>= " ||
  fail "vvctl does not depend on the runtime package"
for file in ./usr/share/man/man1/vvctl.1.gz ./usr/share/bash-completion/completions/vvctl; do
  dpkg-deb -c "$tool" | awk '{ print $6 }' | grep -qxF "$file" || fail "vvctl's package lacks $file"
done
control=$work/control
dpkg-deb -e "$runtime" "$control"
grep -qx "libVuVezodEduVer ${version%%.*} libvuvezodeduver${version%%.*} (>= .*)" "$control/shlibs" ||
  fail "shlibs: $(cat "$control/shlibs")"
dpkg-deb -x "$runtime" "$work/runtime"
library=$(find "$work/runtime" -name 'libVuVezodEduVer.so.*.*' -type f)
[[ $(objdump -p "$library" | sed -n 's/^ *SONAME *//p') == "libVuVezodEduVer.so.${version%%.*}" ]] ||
  fail "soname"
# Every exported function is in the symbols file, under its version node.
for symbol in $(nm -D --defined-only "$library" | awk '$2 == "T" { sub("@@", "@", $3); print $3 }'); do
  grep -q "^ $symbol [0-9]" "$control/symbols" || fail "symbols lacks $symbol"
done

"$here/use_debs.sh" "$work/use" "$here/consumer.c" "$runtime" "$dev" "$tool" >"$work/use.log" 2>&1 ||
  { cat "$work/use.log"; fail "installing, using or removing the Debian packages"; }
tail -n 1 "$work/use.log"

echo "== the wheels and the source tarball"
listing=$(python3 -m zipfile -l "$wheel")
for f in vuvezodeduver/__init__.py vuvezodeduver/_library.py "vuvezodeduver-$version.dist-info/METADATA"; do
  grep -qF "$f" <<<"$listing" || fail "not in the wheel: $f"
done
python3 "$here/check_wheels.py" "$dist" "$version" "$sdk" "$library" || fail "the wheels"
# The Linux wheel in a fresh virtual environment, without the system's site
# packages and with no library installed or named: the Python package's
# example runs on the library inside the wheel.
venv=$work/wheel-venv
/usr/bin/python3 -m venv "$venv"
"$venv/bin/pip" install --quiet --no-index "$dist/vuvezodeduver-$version-py3-none-linux_x86_64.whl" ||
  fail "the Linux wheel does not install"
awk '/^```python$/ { n++; next } n == 1 && /^```$/ { exit } n == 1' "$source/python/README.md" \
  >"$work/example.py"
cat >>"$work/example.py" <<'EOF'
assert code == 1 and answer == "dns1.example.cn", (code, answer)
maps = open("/proc/self/maps").read()
wheel_library = {line.split()[-1] for line in maps.splitlines() if "libVuVezodEduVer" in line}
print("loaded", *wheel_library)
assert wheel_library and all("/site-packages/vuvezodeduver/" in p for p in wheel_library)
EOF
mkdir -p -m 0700 "$work/wheel-objects"
(cd "$work" && env -u VUVEZODEDUVER_LIBRARY -u LD_LIBRARY_PATH \
  VUVEZODEDUVER_OBJECT_DIR="$work/wheel-objects" "$venv/bin/python" example.py) ||
  fail "the example on the Linux wheel's library"
echo "== the NuGet package"
"$here/check_nuget.sh" "$dist/VuVezodEduVer.$version.nupkg" "$version" "$sdk" "$library" "$work/nuget" ||
  fail "the NuGet package"

if [[ -f $tarball ]]; then
  contents=$(tar -tzf "$tarball")
  for f in CMakeLists.txt BUILD_NUMBER scripts/package.sh LICENSE; do
    grep -qx "VuVezodEduVer-$version/$f" <<<"$contents" || fail "not in the tarball: $f"
  done
fi

(( status == 0 )) && echo "packages: every artifact as it should be"
exit $status
