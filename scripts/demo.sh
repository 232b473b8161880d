#!/usr/bin/env bash
# The demo: builds vvctl (into build/native) and shows the shared segment at
# work. A holder publishes values and keeps the segment alive; separate
# processes query it through the library and dump its bytes by offset; the
# holder stops, and a last dump finds a new, empty segment.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/native
vvctl=$build/bin/vvctl

# The sample texts below are UTF-8: show them in a UTF-8 locale.
if [[ $(locale charmap 2>/dev/null) != UTF-8 ]]; then
  export LC_ALL=C.UTF-8
fi

heading() { printf '\n== %s\n' "$*"; }

# Prints the command as typed, then runs it.
show() {
  local word line='$'
  for word in "$@"; do
    if [[ $word =~ ^[A-Za-z0-9_./=:-]+$ ]]; then line+=" $word"; else line+=" '$word'"; fi
  done
  printf '%s\n' "${line/\$ $vvctl/\$ vvctl}"
  "$@"
}

heading "Building vvctl ($build, RelWithDebInfo)"
mkdir -p "$build"
log=$build/demo-build.log
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" --target vvctl -j "$(nproc 2>/dev/null || echo 2)"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "demo: the build failed (log: $log)" >&2
  exit 1
fi
echo "built $vvctl"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vvdemo.XXXXXX")
holder=
cleanup() {
  if [[ -n $holder ]] && kill -0 "$holder" 2>/dev/null; then
    kill -TERM "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if "$vvctl" dump 2>/dev/null | head -n 1 | grep -q "held by another process"; then
  echo "(note: another process already holds the segment, so its values stay after the holder below stops)"
fi

heading "A holder publishes values and keeps the segment alive (in the background)"
mkfifo "$tmp/holder"
printf '%s\n' "\$ vvctl publish --version 2.4.1-演示 --user-state '你好，世界 😀' --charge-song on \\"
printf '%s\n' "    --config Netsong SearchServerDNS1 dns1.example.cn --config DNS2CONF webproxyip proxy.example.cn:8080 \\"
printf '%s\n' "    --config QUAX IsOpenImage 1 --hold &"
"$vvctl" publish --version "2.4.1-演示" --user-state "你好，世界 😀" --charge-song on \
  --config Netsong SearchServerDNS1 dns1.example.cn \
  --config DNS2CONF webproxyip proxy.example.cn:8080 \
  --config QUAX IsOpenImage 1 --hold >"$tmp/holder" 2>&1 &
holder=$!
exec 3<"$tmp/holder"
ready=
while IFS= read -r -t 10 -u 3 line; do
  printf '  holder | %s\n' "$line"
  if [[ $line == holding* ]]; then ready=1; break; fi
done
if [[ -z $ready ]]; then
  echo "demo: the holder did not start" >&2
  exit 1
fi

heading "Another process queries through the library (GetDataByCmd)"
status=0
show "$vvctl" query GetVer UserState OpenChargeSong \
  'GetConfig?section=Netsong&key=SearchServerDNS1' \
  'GetConfig?section=dns2conf&key=WEBPROXYIP' \
  'GetConfig?section=QUAX&key=IsOpenImage' \
  SetCache Resize NoSuchCommand || status=$?
echo "(exit status $status: not every command answered with code 1, as expected here)"

heading "Another process dumps the segment's bytes by offset"
show "$vvctl" dump

heading "The holder stops (SIGTERM)"
echo "\$ kill -TERM $holder"
kill -TERM "$holder"
while IFS= read -r -t 10 -u 3 line; do
  printf '  holder | %s\n' "$line"
done
holder_status=0
wait "$holder" || holder_status=$?
holder=
exec 3<&-
echo "(holder exit status $holder_status)"

heading "Nobody holds the segment now: a new dump finds it new and empty"
show "$vvctl" dump
