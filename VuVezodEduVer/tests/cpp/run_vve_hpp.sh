#!/usr/bin/env bash
# Builds the vve.hpp peer with every C++ compiler and standard library at
# hand (g++ with libstdc++, clang++ with libstdc++ and, where installed,
# with libc++), each at -std=c++17 -Wall -Wextra -Werror -pedantic, and runs
# one publishing while each reads in another process; at -std=c++14 each
# stops at the header's one error naming C++17:
#   run_vve_hpp.sh LIBRARY WORK_DIR INCLUDE_DIR...
set -euo pipefail
library=$1 work=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
includes=()
for dir in "$@"; do includes+=(-I"$dir"); done
libdir=$(dirname "$library")

rm -rf "$work"
mkdir -p "$work"
builds=("g++" "clang++")
# libc++ where its headers are installed.
if echo '#include <string>' | clang++ -stdlib=libc++ -x c++ -fsyntax-only - 2>/dev/null; then
  builds+=("clang++ -stdlib=libc++")
else
  echo "note: clang's libc++ is not installed; built with libstdc++ only"
fi
peers=()
for build in "${builds[@]}"; do
  name=peer_$(tr -c 'a-z0-9+\n' _ <<<"$build" | tr -d '\n')
  echo "== $build"
  # shellcheck disable=SC2086  # the compiler and its options are words
  $build -std=c++17 -Wall -Wextra -Werror -pedantic "${includes[@]}" "$here/vve_hpp_peer.cc" \
    -o "$work/$name" -L"$libdir" -lVuVezodEduVer -Wl,-rpath,"$libdir"
  peers+=("$work/$name")
  # Below C++17 the header says what it needs, and nothing else fails.
  # shellcheck disable=SC2086
  if $build -std=c++14 "${includes[@]}" -x c++ -fsyntax-only - <<<'#include <vve.hpp>' \
       2>"$work/$name.cxx14.log"; then
    echo "FAIL: vve.hpp compiled at C++14 with $build" >&2
    exit 1
  fi
  if ! grep -q 'needs C++17' "$work/$name.cxx14.log" || [[ $(grep -c 'error:' "$work/$name.cxx14.log") -ne 1 ]]; then
    cat "$work/$name.cxx14.log" >&2
    echo "FAIL: vve.hpp at C++14 with $build: not the one error that names C++17" >&2
    exit 1
  fi
done
"$here/../c/run_c_peers.sh" "${peers[0]}" "${peers[@]}"
"$here/../c/run_c_peers.sh" "${peers[-1]}" "${peers[0]}"
