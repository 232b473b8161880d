#!/usr/bin/env bash
# Builds the whole project and runs its test suite under sanitizers:
#   asan  AddressSanitizer + UndefinedBehaviorSanitizer + LeakSanitizer (g++),
#         in build/asan;
#   tsan  ThreadSanitizer (clang), in build/tsan, configured with VVE_TSAN.
# The presets "asan" and "tsan" (CMakePresets.json) put the flags on every
# target, so that the shared library, the helper processes and the tests are
# all instrumented. Every sanitizer report ends the process that made it with
# an error, so it fails its test.
#
# Usage: scripts/sanitizers.sh [asan] [tsan]    (no argument: both)
# Needs: g++, clang, libclang-rt-14-dev (clang's sanitizer runtimes), cmake,
# googletest. VVE_JOBS sets the number of parallel jobs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VVE_JOBS:-$(nproc)}

# install.consumer builds a separate, uninstrumented program against the
# instrumented library: with clang's runtime it cannot link, with g++'s it
# cannot start (the runtime must be loaded first). It checks the packaging,
# which the native build covers; here it is left out, and so is
# readme.install_recipes, which builds its own uninstrumented copy. So is
# csharp.binding: Mono, uninstrumented, loads the library (LeakSanitizer
# reports Mono's own allocations at its exit).
excluded_tests='^(install\.consumer|readme\.install_recipes|csharp\.binding)$'

# build_and_test PRESET [EXCLUDED_TESTS]
build_and_test() {
  local name=$1 excluded=${2:-$excluded_tests}
  local dir="$root/build/$name"
  echo "== $name: configuring $dir"
  mkdir -p "$dir"
  (cd "$root" && cmake --preset "$name") >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log"; return 1; }
  echo "== $name: building"
  (cd "$root" && cmake --build --preset "$name" -j"$jobs") >"$dir/build.log" 2>&1 ||
    { tail -n 60 "$dir/build.log"; return 1; }
  echo "== $name: testing"
  "$root/scripts/native-ctest.sh" "$dir" -j"$jobs" --output-on-failure --timeout 300 \
    -E "$excluded"
}

# Some tests preload a module into a helper process (LD_PRELOAD), which puts
# it before the runtime in the library list; the runtime works all the same,
# so its start-up check of that order is turned off.
run_asan() {
  local checks="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
  checks+=":strict_string_checks=1:check_initialization_order=1:verify_asan_link_order=0"
  ASAN_OPTIONS=$checks \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build_and_test asan
}

# The preset leaves the benchmark program out: it counts allocations with its
# own operator new and delete, which clang's sanitizer runtime, linked into
# each executable, defines too; and a benchmark under ThreadSanitizer
# measures nothing worth having. Clang keeps its sanitizer runtime in the
# executable, so the shared library's --no-undefined check is lifted there
# (-z undefs); for the same reason the uninstrumented Python interpreter
# cannot load that library, nor can the programs that vve_hpp builds link
# against it: python.package and vve_hpp are left out here.
run_tsan() {
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    build_and_test tsan '^(install\.consumer|readme\.install_recipes|csharp\.binding|python\.package|vve_hpp)$'
}

[[ $# -gt 0 ]] || set -- asan tsan
status=0
for which in "$@"; do
  case $which in
    asan) run_asan || status=1 ;;
    tsan) run_tsan || status=1 ;;
    *) echo "unknown sanitizer: $which (asan or tsan)" >&2; exit 2 ;;
  esac
done
exit $status
