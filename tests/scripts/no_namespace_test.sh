#!/usr/bin/env bash
# The tests over the real named objects run, every one of them, where no
# namespace can be made (a plain chroot, a container without capabilities):
# here unshare, nsenter and mount fail as they do there. The native phase's
# ctest (scripts/native-ctest.sh) runs the product, isolation and vvctl
# tests in parallel, each in an object directory of its own; none may fail
# and none may be counted as skipped.
#   no_namespace_test.sh REPOSITORY BUILD_DIR
set -uo pipefail

repo=$1
build=$2
T=$(mktemp -d "${TMPDIR:-/tmp}/no-namespace-test.XXXXXX")
trap 'rm -rf "$T"' EXIT
fail() {
  echo "FAIL [no-namespace]: $*" >&2
  exit 1
}

mkdir "$T/bin"
for tool in unshare nsenter mount; do
  printf '#!/bin/sh\necho "%s: Operation not permitted" >&2\nexit 1\n' "$tool" >"$T/bin/$tool"
  chmod +x "$T/bin/$tool"
done

labels='^(vve_product_tests|vve_isolation_tests|vvctl)$'
expected=$(ctest --test-dir "$build" -N -L "$labels" | sed -n 's/^Total Tests: //p')
[[ ${expected:-0} -gt 0 ]] || fail "no tests labelled $labels in $build"
# The nested run keeps its logs apart from the run that started it.
env -u VUVEZODEDUVER_OBJECT_DIR PATH="$T/bin:$PATH" \
  "$repo/scripts/native-ctest.sh" "$build" -L "$labels" -j2 --output-on-failure \
  --output-log "$T/ctest.log" >"$T/out" 2>&1
status=$?
read -r passed failed skipped need_root < <("$repo/scripts/tally.sh" "$T/out")
echo "without namespaces: $passed passed, $failed failed, $skipped skipped of $expected"
[[ $status == 0 && $failed == 0 ]] || fail "status $status, $failed failed: $(tail -n 30 "$T/out")"
[[ $skipped == 0 ]] || fail "$skipped skipped: $(grep -E 'Skipped|not run' "$T/out")"
[[ $passed == "$expected" ]] || fail "$passed passed, $expected expected"
echo "PASS [no-namespace]"
