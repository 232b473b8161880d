#!/usr/bin/env bash
# Installs, from Debian's packages, what a profile needs and the machine
# lacks. As root it installs; otherwise it lists what is missing and fails.
#
#   scripts/install-deps.sh demo      building and running vvctl and the demo
#   scripts/install-deps.sh package   scripts/package.sh: both DLLs, the Debian
#                                     packages, the wheel, the source tarball
#   scripts/install-deps.sh test [--no-wine] [--no-sanitizers] [--no-fuzz]
#                                     every phase of scripts/test.sh, less the
#                                     phases left out
#   scripts/install-deps.sh --list PROFILE [OPTIONS]
#                                     print the profile's packages and stop
set -euo pipefail

# One group per purpose; a phase that needs more adds it to its group.
# The library, vvctl and the install recipes (pkg-config and its use).
demo_packages=(cmake g++ make pkg-config)
# The native test suite, the benchmarks (Boost for the peer), the tests'
# helpers (zlib's crc32, python3 for JSON checks, unshare and setpriv for
# processes in another PID namespace or of another user, strace and callgrind
# for the first call's test and the instruction profile), the Python
# package's installation and tests.
native_test_packages=(libgtest-dev libbenchmark-dev libboost-dev zlib1g-dev python3
                      util-linux strace valgrind
                      # the ABI check (abidiff) and the Debian packages' tools
                      abigail-tools dpkg-dev
                      # the Python package: pip into a venv, offline, and pytest
                      python3-venv python3-pip python3-setuptools python3-wheel python3-pytest
                      # the C# binding, compiled and run with Mono
                      mono-mcs mono-runtime
                      # vve.hpp built against clang's libc++ as well
                      libc++-14-dev libc++abi-14-dev
                      # vvctl's man page, made from its help texts
                      help2man)
# The sanitizer runs: g++'s ASan/UBSan, clang's ThreadSanitizer.
sanitizer_packages=(clang libclang-rt-14-dev)
# The libFuzzer targets.
fuzz_packages=(clang libclang-rt-14-dev)
# The 32-bit and 64-bit Windows DLLs cross-built and their tests under Wine;
# clang and lld build the DLLs (and their PDBs) and the MSVC-ABI test
# programs, llvm-dlltool makes the MSVC import libraries, llvm-pdbutil reads
# the PDBs.
wine_packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 llvm clang lld
               # clang-cl, the MSVC driver, for the MSVC-ABI consumer of the SDK
               clang-tools-14)

# The release artifacts (scripts/package.sh): the cross compilers, clang and
# lld (which build the DLLs and their PDBs) and llvm-dlltool, dpkg-deb's
# companions, the wheel's builder, git for the source tarball and the build
# number, mcs for the NuGet package's assembly, the locale sources for
# --check-reproducible's second locale.
package_packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 llvm clang lld dpkg-dev git help2man
                  python3 python3-pip python3-setuptools python3-wheel mono-mcs locales)

usage() {
  echo "usage: $0 [--list] demo | package | test [--no-wine] [--no-sanitizers] [--no-fuzz]" >&2
  exit 2
}

list=0
if [[ ${1:-} == --list ]]; then list=1; shift; fi
profile=${1:-}
[[ $profile == demo || $profile == package || $profile == test ]] || usage
shift

packages=("${demo_packages[@]}")
[[ $profile != package ]] || packages+=("${package_packages[@]}")
if [[ $profile == test ]]; then
  wine=1 sanitizers=1 fuzz=1
  for arg in "$@"; do
    case $arg in
      --no-wine) wine=0 ;;
      --no-sanitizers) sanitizers=0 ;;
      --no-fuzz) fuzz=0 ;;
      *) usage ;;
    esac
  done
  packages+=("${native_test_packages[@]}")
  (( sanitizers )) && packages+=("${sanitizer_packages[@]}")
  (( fuzz )) && packages+=("${fuzz_packages[@]}")
  # The packages phase follows the Windows phases; git is installed before
  # the first configure, which takes the build number from it.
  (( wine )) && packages+=("${wine_packages[@]}" "${package_packages[@]}")
  packages+=(git)
elif [[ $# -gt 0 ]]; then
  usage
fi
# Each package once, in order.
declare -A seen
unique=()
for p in "${packages[@]}"; do
  [[ -n ${seen[$p]:-} ]] || unique+=("$p")
  seen[$p]=1
done
packages=("${unique[@]}")

if (( list )); then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

if ! command -v dpkg-query >/dev/null; then
  echo "install-deps.sh: not a Debian system (no dpkg-query); make sure these," \
       "or your system's equivalents, are installed: ${packages[*]}" >&2
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  # Commands to paste as they are: for root, and through sudo only where
  # this machine has it (a bare Debian has not).
  commands=()
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
     ! dpkg --print-foreign-architectures 2>/dev/null | grep -qx i386; then
    commands+=("dpkg --add-architecture i386")
  fi
  commands+=("apt-get update" "apt-get install ${missing[*]}")
  rerun="$(realpath "$0") $profile"
  [[ $# -eq 0 ]] || rerun+=" $*"
  echo "missing packages: ${missing[*]}" >&2
  echo "as root:  $(printf '%s && ' "${commands[@]}" | sed 's/ && $//')" >&2
  echo "or as root:  $rerun" >&2
  if command -v sudo >/dev/null; then
    echo "or with sudo:  sudo $rerun" >&2
  fi
  exit 1
fi

# apt's own output goes to a log, shown when it fails: in a chroot without
# /dev/pts it prints "E: Can not write log", which is harmless.
log=${TMPDIR:-/tmp}/vve-install-deps.$$.log
run_apt() {
  if ! DEBIAN_FRONTEND=noninteractive apt-get "$@" >>"$log" 2>&1; then
    cat "$log" >&2
    echo "install-deps.sh: apt-get $1 failed (its log: $log)" >&2
    exit 1
  fi
}
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
   ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
echo "install-deps.sh: updating the package lists"
run_apt update
# The tests take what the packages recommend (Wine needs its recommended
# parts); the demo takes only what it needs.
options=()
[[ $profile == demo ]] && options+=(--no-install-recommends)
# What it downloads and takes on disk, from apt's own reckoning.
size=$(apt-get install --assume-no "${options[@]}" "${missing[@]}" 2>/dev/null |
         sed -nE 's/^Need to get ([^ ]+ [kMG]?B).*/\1 to download/p;
                  s/^After this operation, ([^ ]+ [kMG]?B) of additional disk space.*/\1 on disk/p' |
         paste -sd ';' - | sed 's/;/, /') || true
echo "install-deps.sh: installing ${missing[*]}${size:+ ($size)}"
[[ $profile != test ]] ||
  echo "install-deps.sh: the test command then builds about 3 GB of trees under build/"
run_apt install -y -q "${options[@]}" "${missing[@]}"
rm -f "$log"
