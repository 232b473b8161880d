#!/usr/bin/env bash
# Builds the release artifacts into dist/, each named with the version:
#   VuVezodEduVer-V-windows-sdk.zip   both DLLs (x86/, x64/) and vvctl.exe as
#                                     installed, with their import libraries,
#                                     .def and debug files, include/, the C#
#                                     binding, README
#                                     (docs/windows.md) and the docs/ it links
#                                     to, LICENSE
#   libvuvezodeduver1_V_amd64.deb     the shared library (shlibs, symbols)
#   libvuvezodeduver-dev_V_amd64.deb  headers, the .so link, CMake and
#                                     pkg-config files
#   vvctl_V_amd64.deb                 the command-line tool
#   vuvezodeduver-V-py3-none-any.whl  the Python package (it loads an
#                                     installed library)
#   vuvezodeduver-V-py3-none-{win32,win_amd64,linux_x86_64}.whl
#                                     the same with the library inside
#   VuVezodEduVer.V.nupkg             the C# binding as an assembly with the
#                                     native libraries (win-x86, win-x64,
#                                     linux-x64), for NuGet
#   VuVezodEduVer-V.tar.gz            the source of the commit (git archive)
# Every file is stamped with SOURCE_DATE_EPOCH (the commit's time unless
# given), so that two builds of one commit give identical artifacts.
#
#   scripts/package.sh [--out DIR] [--mingw DIR] [--mingw64 DIR]
#       --mingw/--mingw64: use these Windows build trees (built already)
#       instead of building the DLLs here
#   scripts/package.sh --check-reproducible
#       packages the commit twice, from two clones in two directories, and
#       compares the artifacts, the DLLs and the shared library byte by byte
# VVE_JOBS sets the number of parallel jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=$root/dist mingw="" mingw64="" check=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --out) out=$(realpath -m "$2"); shift 2 ;;
    --mingw) mingw=$(realpath "$2"); shift 2 ;;
    --mingw64) mingw64=$(realpath "$2"); shift 2 ;;
    --check-reproducible) check=1; shift ;;
    *) echo "usage: $0 [--out DIR] [--mingw DIR] [--mingw64 DIR] | --check-reproducible" >&2
       exit 2 ;;
  esac
done
jobs=${VVE_JOBS:-$(nproc)}

if (( check )); then
  exec scripts/check-reproducible.sh
fi

scripts/install-deps.sh package
# Nothing of the caller's environment reaches the artifacts: files are made
# 0644 and folders 0755, names sort bytewise, times are UTC.
umask 022
export LC_ALL=C.UTF-8 TZ=UTC
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
work=$root/build/package
mkdir -p "$work" "$out"
log=$work/package.log
: >"$log"

# Runs a step, its output kept in the log and shown when it fails.
step() {
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log"
    echo "package.sh: failed: $* (whole log: $log)" >&2
    exit 1
  fi
}

# The shared library and vvctl, for /usr (Debian's multiarch library directory).
echo "== native build"
# Linked with their installed run path: a build-tree run path, rewritten at
# install, would leave the build directory's length in the binary's layout.
step cmake -S "$root" -B "$work/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVVE_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON
step cmake --build "$work/native" -j"$jobs" --target VuVezodEduVer vvctl vvctl_docs
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$work/native/CMakeCache.txt")
[[ -n $version ]] || { echo "package.sh: no project version" >&2; exit 1; }

for preset in mingw mingw64; do
  [[ -z ${!preset} ]] || continue
  echo "== $preset build"
  step cmake --preset "$preset" -B "$work/$preset" -DVVE_BUILD_TESTS=OFF
  step cmake --build "$work/$preset" -j"$jobs" --target VuVezodEduVer vvctl
  printf -v "$preset" '%s' "$work/$preset"
done

stage=$work/stage
rm -rf "$stage"
mkdir -p "$stage"
rm -f "$out"/VuVezodEduVer[-.]"$version"* "$out"/*_"$version"_*.deb "$out"/vuvezodeduver-"$version"-*.whl

echo "== Windows SDK"
sdk=$stage/sdk/VuVezodEduVer-$version
for tree in "$mingw" "$mingw64"; do
  step cmake --install "$tree" --prefix "$sdk"
done
# pkg-config files that find the tree wherever it is unpacked.
sed -i 's|^prefix=.*|prefix=${pcfiledir}/../../..|' "$sdk"/x*/lib/pkgconfig/VuVezodEduVer.pc
# Its README is docs/windows.md, its docs/ the pages that one links to and
# theirs in turn.
pages=(windows.md)
for (( i = 0; i < ${#pages[@]}; ++i )); do
  for page in $(grep -o '](\([a-z0-9-]*\.md\)' "$root/docs/${pages[i]}" | sed 's/^](//' | sort -u); do
    # A page that does not exist is left out; check_packages.sh names the link.
    [[ ! -f $root/docs/$page || " ${pages[*]} " == *" $page "* ]] || pages+=("$page")
  done
done
mkdir -p "$sdk/docs"
for page in "${pages[@]}"; do cp "$root/docs/$page" "$sdk/docs/"; done
sed 's|](\([a-z0-9-]*\.md\)|](docs/\1|g' "$root/docs/windows.md" >"$sdk/README.md"
cp "$root/LICENSE" "$sdk/"
[[ ! -f $root/csharp/VuVezodEduVer.cs ]] || cp "$root/csharp/VuVezodEduVer.cs" "$sdk/include/"
python3 scripts/deterministic_archive.py zip "$out/VuVezodEduVer-$version-windows-sdk.zip" \
  "$stage/sdk" "VuVezodEduVer-$version"

echo "== Debian packages"
step scripts/debian-packages.sh "$work/native" "$stage/deb" "$out" "$version"

echo "== Python wheel"
cp -r "$root/python" "$stage/python"
rm -rf "$stage/python/build" "$stage/python"/src/*.egg-info
# The wheel records each file's mode: the checkout's follow its umask.
chmod -R u=rwX,go=rX "$stage/python"
step /usr/bin/python3 -m pip wheel --no-index --no-build-isolation --no-deps \
  --wheel-dir "$out" "$stage/python"

echo "== Python wheels with the library"
# The pure wheel again, with the library beside the package's __init__.py,
# where it looks first: the 32-bit and the 64-bit DLL for Windows' Pythons
# of each word size, the stripped shared library of the Debian package for
# Linux. That one needs glibc and libstdc++ of this system's generation, a
# claim that no manylinux tag makes: it is tagged linux_x86_64.
linux_tag=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_platform())' | tr .- __)
shared_library=$(find "$stage/deb/libvuvezodeduver${version%%.*}" -name "libVuVezodEduVer.so.$version" -type f)
for wheel in "win32 $sdk/x86/bin/VuVezodEduVer.dll VuVezodEduVer.dll" \
    "win_amd64 $sdk/x64/bin/VuVezodEduVer.dll VuVezodEduVer.dll" \
    "$linux_tag $shared_library libVuVezodEduVer.so.${version%%.*}"; do
  read -r tag library name <<<"$wheel"
  unpacked=$stage/wheel-$tag/vuvezodeduver-$version
  step /usr/bin/python3 -m wheel unpack "$out/vuvezodeduver-$version-py3-none-any.whl" \
    -d "$stage/wheel-$tag"
  install -m 0644 "$library" "$unpacked/vuvezodeduver/$name"
  sed -i "s/^Root-Is-Purelib: .*/Root-Is-Purelib: false/; s/^Tag: .*/Tag: py3-none-$tag/" \
    "$unpacked/vuvezodeduver-$version.dist-info/WHEEL"
  chmod -R u=rwX,go=rX "$unpacked"
  step /usr/bin/python3 -m wheel pack "$unpacked" -d "$out"
done

echo "== NuGet package"
step scripts/nuget-package.sh "$stage/nuget" "$out" "$version" "$sdk/x86/bin/VuVezodEduVer.dll" \
  "$sdk/x64/bin/VuVezodEduVer.dll" "$shared_library"

echo "== source tarball"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  # The build number goes with the source, which has no history to count.
  git -C "$root" archive --format=tar --prefix="VuVezodEduVer-$version/" \
    --add-virtual-file="VuVezodEduVer-$version/BUILD_NUMBER:$(git -C "$root" rev-list --count HEAD)" \
    HEAD | gzip -9n >"$out/VuVezodEduVer-$version.tar.gz"
else
  echo "not a git checkout: no source tarball"
fi

echo "== in $out"
(cd "$out" && ls -l -- *"$version"*)
