#!/usr/bin/env bash
# The install profiles (scripts/install-deps.sh --list): the demo needs
# nothing of the tests, and each --no-* option drops what only its phase
# needs, and nothing that another phase still needs.
#   install_deps_test.sh REPOSITORY
set -uo pipefail

deps=$1/scripts/install-deps.sh
status=0

# ARGS | packages that must be listed | packages that must not
while IFS='|' read -r args present absent; do
  # shellcheck disable=SC2086  # the arguments are words
  list=$("$deps" --list $args) || { echo "FAIL [$args]: --list failed"; status=1; continue; }
  for p in $present; do
    grep -qxF "$p" <<<"$list" || { echo "FAIL [$args]: $p not listed"; status=1; }
  done
  for p in $absent; do
    grep -qxF "$p" <<<"$list" && { echo "FAIL [$args]: $p listed"; status=1; }
  done
  [[ $(sort <<<"$list" | uniq -d) == "" ]] || { echo "FAIL [$args]: a package listed twice"; status=1; }
done <<'TABLE'
demo|cmake g++ make|libgtest-dev libbenchmark-dev libboost-dev clang wine wine32:i386 g++-mingw-w64-i686
package|cmake g++ g++-mingw-w64-i686 g++-mingw-w64-x86-64 llvm clang lld dpkg-dev git python3-wheel mono-mcs|libgtest-dev wine
test|cmake libgtest-dev libbenchmark-dev clang libclang-rt-14-dev wine wine32:i386 g++-mingw-w64-i686|
test --no-wine|libgtest-dev clang|wine wine32:i386 g++-mingw-w64-i686
test --no-sanitizers|clang libclang-rt-14-dev wine|
test --no-fuzz|clang libclang-rt-14-dev|
test --no-wine --no-sanitizers --no-fuzz|cmake libgtest-dev|clang libclang-rt-14-dev wine wine32:i386 g++-mingw-w64-i686
TABLE

for bad in "" "bogus" "demo --no-wine" "test --bogus"; do
  # shellcheck disable=SC2086
  "$deps" --list $bad >/dev/null 2>&1
  [[ $? == 2 ]] || { echo "FAIL [$bad]: not a usage error"; status=1; }
done
# What a user who is not root is told, on a machine that lacks every
# package: commands to paste as root, and sudo only where there is one.
# Stubs stand in for dpkg and id; the PATH holds nothing else but the
# tools the script uses.
fake=$(mktemp -d "${TMPDIR:-/tmp}/install-deps-test.XXXXXX")
trap 'rm -rf "$fake"' EXIT
for tool in grep sed realpath; do ln -s "$(command -v "$tool")" "$fake/$tool"; done
printf '#!%s\nexit 1\n' "$(command -v bash)" >"$fake/dpkg-query"   # nothing installed
printf '#!%s\nexit 0\n' "$(command -v bash)" >"$fake/dpkg"         # no foreign architecture
printf '#!%s\necho 1000\n' "$(command -v bash)" >"$fake/id"
chmod +x "$fake"/dpkg-query "$fake/dpkg" "$fake/id"
real_deps=$(realpath "$deps")
# ARGS | sudo or not | lines (fixed text, ';'-separated) that must be printed
while IFS='|' read -r args sudo lines; do
  rm -f "$fake/sudo"
  if [[ $sudo == sudo ]]; then
    printf '#!%s\nexit 1\n' "$(command -v bash)" >"$fake/sudo" && chmod +x "$fake/sudo"
  fi
  # shellcheck disable=SC2086
  out=$(PATH=$fake "$(command -v bash)" "$deps" $args 2>&1)
  rc=$?
  [[ $rc == 1 ]] || { echo "FAIL [hint $args $sudo]: exit status $rc"; status=1; }
  IFS=';' read -ra want <<<"${lines//@/$real_deps}"
  for line in "${want[@]}"; do
    grep -qxF -- "$line" <<<"$out" || { echo "FAIL [hint $args $sudo]: no line '$line' in:"; echo "$out"; status=1; }
  done
  if [[ $sudo != sudo ]] && grep -q sudo <<<"$out"; then
    echo "FAIL [hint $args]: sudo named where there is none: $out"; status=1
  fi
done <<'TABLE'
demo|none|missing packages: cmake g++ make pkg-config;as root:  apt-get update && apt-get install cmake g++ make pkg-config;or as root:  @ demo
demo|sudo|as root:  apt-get update && apt-get install cmake g++ make pkg-config;or with sudo:  sudo @ demo
test --no-sanitizers --no-fuzz|none|or as root:  @ test --no-sanitizers --no-fuzz
test --no-sanitizers --no-fuzz|sudo|or with sudo:  sudo @ test --no-sanitizers --no-fuzz
TABLE
# Where i386 is not yet an architecture, adding it comes first.
out=$(PATH=$fake "$(command -v bash)" "$deps" test --no-sanitizers --no-fuzz 2>&1)
grep -q "^as root:  dpkg --add-architecture i386 && apt-get update && apt-get install .*wine32:i386" <<<"$out" ||
  { echo "FAIL [hint i386]: $out"; status=1; }

[[ $status == 0 ]] && echo "PASS [install-deps]"
exit $status
