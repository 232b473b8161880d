#!/usr/bin/env bash
# Checks the isolation that the test command, the demo and the benchmark use
# (scripts/isolated.sh, scripts/isolated-ctest.sh) with real processes:
# what a command does in /dev/shm and /run/user stays inside, it keeps its
# ids and its exit status, and where isolation fails nothing runs against
# the machine's objects.
#   isolated_test.sh REPOSITORY
# Exit 0 passed, 77 skipped, anything else failed.
set -uo pipefail

repo=$(cd "$1" && pwd)
isolated=$repo/scripts/isolated.sh
T=$(mktemp -d "${TMPDIR:-/tmp}/isolated-test.XXXXXX")
chmod 755 "$T"
mark=vve-isolated-test-$$
trap 'rm -rf "$T"; rm -f "/dev/shm/$mark"' EXIT

fail() {
  echo "FAIL [isolated]: $*" >&2
  exit 1
}

"$isolated" --check 2>"$T/why" || { echo "SKIP: $(cat "$T/why")"; exit 77; }

# As the caller, and as nobody where the caller is root: a fresh, empty
# /dev/shm and /run/user, the caller's own ids, nothing left outside, and
# the command's exit status.
check_as() {
  local who=$1
  shift
  local status
  "$@" "$isolated" sh -c '
    set -e
    [ "$VVE_ISOLATED" = 1 ]
    [ -z "$(ls -A /dev/shm)" ] || { echo "/dev/shm not empty: $(ls -A /dev/shm)"; exit 1; }
    if [ -d /run/user ]; then
      [ -z "$(ls -A /run/user)" ] || { echo "/run/user not empty"; exit 1; }
      [ "$(stat -c %a /run/user)" = 755 ] || { echo "/run/user mode $(stat -c %a /run/user)"; exit 1; }
    fi
    [ "$(stat -c %a /dev/shm)" = 1777 ] || { echo "/dev/shm mode $(stat -c %a /dev/shm)"; exit 1; }
    touch "/dev/shm/$1"
    [ "$(stat -c %u /dev/shm/$1)" = "$(id -u)" ] || { echo "owner $(stat -c %u "/dev/shm/$1")"; exit 1; }
    id -u; id -g
    exit 42' sh "$mark" >"$T/$who.out" 2>&1
  status=$?
  [[ $status == 42 ]] || fail "$who: exit status $status, not the command's 42: $(cat "$T/$who.out")"
  [[ ! -e /dev/shm/$mark ]] || fail "$who: the command's /dev/shm file is visible outside"
}

check_as caller
[[ $(sed -n 1p "$T/caller.out") == "$(id -u)" && $(sed -n 2p "$T/caller.out") == "$(id -g)" ]] ||
  fail "the ids changed inside: $(cat "$T/caller.out")"
if [[ $(id -u) == 0 ]] && command -v setpriv >/dev/null; then
  nobody=$(id -u nobody) nogroup=$(id -g nobody)
  if setpriv --reuid="$nobody" --regid="$nogroup" --clear-groups "$isolated" --check 2>/dev/null; then
    check_as nobody setpriv --reuid="$nobody" --regid="$nogroup" --clear-groups
    [[ $(sed -n 1p "$T/nobody.out") == "$nobody" ]] ||
      fail "nobody's ids changed inside: $(cat "$T/nobody.out")"
  else
    echo "no user namespaces for other users here: the non-root path is not checked"
  fi
fi

# Where the namespace cannot be had: exit 125 with the reason, and the
# command never runs.
mkdir "$T/bin"
printf '#!/bin/sh\necho "unshare: unshare failed: Operation not permitted" >&2\nexit 1\n' >"$T/bin/unshare"
chmod +x "$T/bin/unshare"
PATH=$T/bin:$PATH "$isolated" touch "$T/ran" 2>"$T/refused.err"
status=$?
[[ $status == 125 ]] || fail "without unshare: exit status $status, not 125"
[[ ! -e $T/ran ]] || fail "without unshare the command ran anyway"
grep -qF "cannot isolate the named objects" "$T/refused.err" &&
  grep -qF "Operation not permitted" "$T/refused.err" ||
  fail "without unshare the reason is missing: $(cat "$T/refused.err")"

# isolated-ctest.sh then runs the other tests and counts the real-object
# ones as skipped, without running them.
mkdir -p "$T/project"
cat >"$T/project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.16)
project(isolation_probe NONE)
enable_testing()
add_test(NAME uses_objects COMMAND touch "$T/real-object-test-ran")
set_tests_properties(uses_objects PROPERTIES LABELS named_objects)
add_test(NAME core COMMAND true)
EOF
cmake -S "$T/project" -B "$T/project/build" >"$T/configure.log" 2>&1 ||
  fail "the probe project does not configure: $(cat "$T/configure.log")"
PATH=$T/bin:$PATH "$repo/scripts/isolated-ctest.sh" "$T/project/build" >"$T/ctest.out" 2>&1 ||
  fail "isolated-ctest.sh failed without isolation: $(cat "$T/ctest.out")"
[[ ! -e $T/real-object-test-ran ]] || fail "a real-object test ran without isolation"
grep -qF "not isolated: 1 tests skipped" "$T/ctest.out" ||
  fail "the skipped tests are not counted: $(cat "$T/ctest.out")"
grep -qE "100% tests passed, 0 tests failed out of 1$" "$T/ctest.out" ||
  fail "the other tests did not run: $(cat "$T/ctest.out")"
echo "PASS [isolated]"
