#!/usr/bin/env bash
# Installs the 32-bit and the 64-bit Windows build into one prefix (x86/ and
# x64/ beside one include/), then builds the consumer project against it
# with each toolchain: find_package must give each the DLL of its word size,
# and each consumer runs under Wine. A tree with only the 32-bit DLL must be
# refused to a 64-bit project. A C program for the MSVC ABI, built with
# clang-cl and lld-link through a toolchain file of its own (msvc/), must be
# given VuVezodEduVer.lib; a project without a language, a reason.
#   run_windows_package_test.sh BUILD_32 BUILD_64 WORK_DIR WINE...
set -euo pipefail
build32=$1 build64=$2 work=$3
shift 3
wine=("$@")
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL [windows.package]: $*" >&2
  exit 1
}

cache_value() {  # BUILD_DIR NAME
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

rm -rf "$work"
mkdir -p "$work"
for build in "$build32" "$build64"; do
  [[ -f $build/CMakeCache.txt ]] || fail "no build tree at $build (build the mingw and mingw64 presets)"
  cmake --install "$build" --prefix "$work/both" >>"$work/install.log" ||
    { cat "$work/install.log"; fail "install of $build failed"; }
done
cmake --install "$build32" --prefix "$work/x86-only" >>"$work/install.log"

echo "== the installed tree"
for f in include/VuVezodEduVer.h include/VuVezodEduVer_c.h \
    lib/cmake/VuVezodEduVer/VuVezodEduVerConfig.cmake \
    lib/cmake/VuVezodEduVer/VuVezodEduVerConfigVersion.cmake; do
  [[ -f $work/both/$f ]] || fail "not installed: $f"
done
for arch in x86 x64; do
  for f in bin/VuVezodEduVer.dll bin/VuVezodEduVer.dll.debug bin/VuVezodEduVer.pdb lib/VuVezodEduVer.lib \
      lib/libVuVezodEduVer.dll.a lib/VuVezodEduVer.def lib/pkgconfig/VuVezodEduVer.pc \
      lib/cmake/VuVezodEduVer/VuVezodEduVerTargets.cmake; do
    [[ -f $work/both/$arch/$f ]] || fail "not installed: $arch/$f"
  done
done
(cd "$work/both" && find . -type f | sort)

for build in "$build32" "$build64"; do
  toolchain=$(cache_value "$build" CMAKE_TOOLCHAIN_FILE)
  arch=x86 format=pei-i386
  if grep -q x86_64 "$toolchain"; then arch=x64 format=pei-x86-64; fi
  objdump=$(cache_value "$build" CMAKE_OBJDUMP)
  echo "== find_package with $(basename "$toolchain"): the $arch DLL"
  consumer=$work/consumer-$arch
  cmake -S "$here" -B "$consumer" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$work/both" -DCMAKE_EXE_LINKER_FLAGS=-static \
    >"$consumer.log" 2>&1 || { cat "$consumer.log"; fail "the $arch consumer does not configure"; }
  cmake --build "$consumer" >>"$consumer.log" 2>&1 ||
    { cat "$consumer.log"; fail "the $arch consumer does not build"; }
  found=$(cache_value "$consumer" VuVezodEduVer_DIR)
  [[ $found == "$work/both/lib/cmake/VuVezodEduVer" ]] || fail "found the package at $found"
  headers=$("$objdump" -f -p "$consumer/consumer.exe")
  grep -q "file format $format" <<<"$headers" || fail "the $arch consumer is not $format"
  grep -q 'DLL Name: VuVezodEduVer.dll' <<<"$headers" ||
    fail "the $arch consumer does not import VuVezodEduVer.dll"
  cp "$work/both/$arch/bin/VuVezodEduVer.dll" "$consumer/"
  (cd "$consumer" && "${wine[@]}" ./consumer.exe) || fail "the $arch consumer failed"

  if [[ $arch == x64 ]]; then
    echo "== a tree with only the 32-bit DLL is refused to a 64-bit project"
    if cmake -S "$here" -B "$work/refused" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_PREFIX_PATH="$work/x86-only" >"$work/refused.log" 2>&1; then
      fail "a 64-bit project accepted the 32-bit package"
    fi
    grep -q 'VuVezodEduVer' "$work/refused.log" || { cat "$work/refused.log"; fail "no reason given"; }
  fi
done
# A C program for the MSVC ABI (clang-cl, lld-link, no C runtime) through
# find_package, for each word size: the package hands it VuVezodEduVer.lib.
# A mingw-w64 C peer publishes and it reads, in separate processes.
peers=$(cd "$here/../../VuVezodEduVer/tests/c" && pwd)
for pair in "x86 i686" "x64 x86_64"; do
  read -r arch triple <<<"$pair"
  echo "== find_package with clang-cl and lld-link ($arch): VuVezodEduVer.lib"
  msvc=$work/msvc-$arch
  cmake -S "$here/msvc" -B "$msvc" -DCMAKE_TOOLCHAIN_FILE="$here/msvc/msvc-clang.cmake" \
    -DVVE_MSVC_TARGET="$triple-pc-windows-msvc" -DVVE_PEERS_DIR="$peers" \
    -DCMAKE_PREFIX_PATH="$work/both" >"$msvc.log" 2>&1 &&
    cmake --build "$msvc" >>"$msvc.log" 2>&1 ||
    { cat "$msvc.log"; fail "the $arch MSVC-ABI consumer does not build"; }
  grep -q "$work/both/$arch/lib/VuVezodEduVer.lib" "$msvc/CMakeFiles/msvc_consumer.dir/link.txt" ||
    fail "the $arch MSVC-ABI consumer was not linked against VuVezodEduVer.lib"
  "$triple-w64-mingw32-gcc" -std=c99 -Wall -Werror -I"$peers" -I"$work/both/include" \
    "$peers/c_peer.c" "$peers/peer_checks.c" "$peers/peer_main.c" \
    -L"$work/both/$arch/lib" -lVuVezodEduVer -o "$msvc/c_peer.exe"
  cp "$work/both/$arch/bin/VuVezodEduVer.dll" "$msvc/"
  (cd "$msvc" && "$peers/run_c_peers.sh" "${wine[*]} ./c_peer.exe" "${wine[*]} ./msvc_consumer.exe") ||
    fail "the $arch MSVC-ABI consumer did not read what the C peer published"
done

echo "== a project without a language is told to enable one"
mkdir -p "$work/no-language"
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(no_language NONE)' \
  'find_package(VuVezodEduVer REQUIRED)' >"$work/no-language/CMakeLists.txt"
if cmake -S "$work/no-language" -B "$work/no-language/build" \
    -DCMAKE_PREFIX_PATH="$work/both" >"$work/no-language.log" 2>&1; then
  fail "a project without a language got a package"
fi
grep -q 'enable C or CXX' "$work/no-language.log" || { cat "$work/no-language.log"; fail "no reason given"; }

echo "windows.package: passed"
