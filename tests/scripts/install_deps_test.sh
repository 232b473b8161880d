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
[[ $status == 0 ]] && echo "PASS [install-deps]"
exit $status
