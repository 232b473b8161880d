#!/usr/bin/env bash
# Builds the vve.hpp peer with every C++ compiler and standard library at
# hand (g++ with libstdc++, clang++ with libstdc++ and, where installed,
# with libc++), each at -std=c++17 -Wall -Wextra -Werror -pedantic, and runs
# one publishing while each reads in another process:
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
done
"$here/../c/run_c_peers.sh" "${peers[0]}" "${peers[@]}"
"$here/../c/run_c_peers.sh" "${peers[-1]}" "${peers[0]}"
