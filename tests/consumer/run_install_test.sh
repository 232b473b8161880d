#!/usr/bin/env bash
# Installs a build tree into a fresh prefix, then builds and runs the
# consumer project against it, once through find_package and once through
# pkg-config, and a C99 program through pkg-config that publishes in one
# process and reads in another; then the uninstall target removes every
# file it installed.
#   run_install_test.sh BUILD_DIR WORK_DIR CONFIG CXX CC
set -euo pipefail

build_dir=$1
work=$2
config=${3:-}
cxx=${4:-c++}
cc=${5:-cc}
here=$(cd "$(dirname "$0")" && pwd)
prefix=$work/prefix

fail() {
  echo "FAIL [install.consumer]: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"

echo "== cmake --install $build_dir --prefix $prefix"
cmake --install "$build_dir" --prefix "$prefix" ${config:+--config "$config"} \
  >"$work/install.log" || { cat "$work/install.log"; fail "install failed"; }

libdir=$(cd "$prefix" && dirname "$(find . -name 'libVuVezodEduVer.so' | head -n 1)")
[[ $libdir != . ]] || fail "no libVuVezodEduVer.so under $prefix"
libdir=$prefix/${libdir#./}
for f in "$prefix/include/VuVezodEduVer.h" "$prefix/include/VuVezodEduVer_c.h" \
    "$prefix/include/VuVezodEduVer_version.h" "$prefix/include/vve.hpp" \
    "$prefix/bin/vvctl" "$prefix/share/bash-completion/completions/vvctl" \
    "$libdir/libVuVezodEduVer.so" "$libdir/libVuVezodEduVer.so.1" \
    "$libdir/cmake/VuVezodEduVer/VuVezodEduVerConfig.cmake" \
    "$libdir/cmake/VuVezodEduVer/VuVezodEduVerConfigVersion.cmake" \
    "$libdir/cmake/VuVezodEduVer/VuVezodEduVerTargets.cmake" \
    "$libdir/pkgconfig/VuVezodEduVer.pc"; do
  [[ -e $f ]] || fail "not installed: ${f#"$prefix"/}"
done
[[ -L $libdir/libVuVezodEduVer.so && -L $libdir/libVuVezodEduVer.so.1 ]] ||
  fail "the soname links are not symbolic links"
if find "$prefix" -name '*.a' | grep -q .; then
  fail "static libraries installed: $(find "$prefix" -name '*.a')"
fi
"$prefix/bin/vvctl" --version >/dev/null || fail "the installed vvctl does not run"

echo "== find_package(VuVezodEduVer) in a separate project"
cmake -S "$here" -B "$work/consumer-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" ${config:+-DCMAKE_BUILD_TYPE="$config"} \
  >"$work/consumer-configure.log" 2>&1 ||
  { cat "$work/consumer-configure.log"; fail "the consumer does not configure"; }
cmake --build "$work/consumer-build" >"$work/consumer-build.log" 2>&1 ||
  { cat "$work/consumer-build.log"; fail "the consumer does not build"; }
"$work/consumer-build/consumer" || fail "the consumer (CMake) failed"

echo "== pkg-config --cflags --libs VuVezodEduVer"
if ! command -v pkg-config >/dev/null; then
  echo "pkg-config is not installed: skipping the pkg-config check"
  exit 0
fi
flags=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs VuVezodEduVer) ||
  fail "pkg-config does not find VuVezodEduVer"
echo "$flags"
[[ $flags == *"-I$prefix/include"* && $flags == *"-L$libdir"* &&
   $flags == *"-lVuVezodEduVer"* ]] || fail "unexpected flags: $flags"
# shellcheck disable=SC2086  # the flags are words
"$cxx" -std=c++17 "$here/consumer.cc" -o "$work/consumer-pc" $flags \
  -Wl,-rpath,"$libdir" || fail "the consumer does not build with pkg-config's flags"
"$work/consumer-pc" || fail "the consumer (pkg-config) failed"

echo "== a C99 program through pkg-config: publishes here, reads in another process"
c_dir=$here/../../VuVezodEduVer/tests/c
# shellcheck disable=SC2086  # the flags are words
"$cc" -std=c99 -Wall -Wextra -Werror -pedantic -I"$c_dir" "$c_dir/c_peer.c" \
  "$c_dir/peer_checks.c" "$c_dir/peer_main.c" -o "$work/c_peer" $flags -Wl,-rpath,"$libdir" ||
  fail "the C program does not build with pkg-config's flags"
"$c_dir/run_c_peers.sh" "$work/c_peer" "$work/c_peer" || fail "the C peers failed"

echo "== cmake --build $build_dir --target uninstall"
cmake --build "$build_dir" --target uninstall >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log"; fail "uninstall failed"; }
left=$(find "$prefix" ! -type d)
[[ -z $left ]] || fail "uninstall left: $left"
left=$(find "$prefix" -type d -name 'VuVezodEduVer*')
[[ -z $left ]] || fail "uninstall left the directories: $left"
echo "install.consumer: passed"
