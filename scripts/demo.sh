#!/usr/bin/env bash
# The demo: builds vvctl (preset "release", into build/release) and shows the
# shared segment at work. A holder publishes values and keeps the segment
# alive; separate processes query it through the library and dump its bytes
# by offset; the holder stops, and a last dump shows what is left.
#
# Its processes keep their objects in a directory of the demo's own
# (VUVEZODEDUVER_OBJECT_DIR), so it never sees nor changes the segment of an
# application on this machine, and needs no privilege for that.
#
# Usage: scripts/demo.sh
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."

if [[ $# -ne 0 ]]; then
  echo "usage: $0" >&2
  exit 2
fi

build=build/release
bin_dir=$PWD/$build/bin
vvctl=$bin_dir/vvctl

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
  printf '%s\n' "$line"
  "$@"
}

prepare() {
  scripts/install-deps.sh demo || exit 1
  heading "Building vvctl ($build, Release, without the tests)"
  mkdir -p "$build"
  local log=$build/demo-build.log
  if ! { cmake --preset release &&
         cmake --build --preset release --target vvctl vvctl_docs -j "$(nproc 2>/dev/null || echo 2)"; } \
       >"$log" 2>&1; then
    cat "$log" >&2
    echo "demo: the build failed (log: $log)" >&2
    exit 1
  fi
  echo "built $vvctl"
}

# The library's processes read /proc, which a bare chroot lacks: mounted
# for the demo's run, as root, and unmounted at its end.
source scripts/proc-mount.sh
need_proc demo
trap 'proc_unmount demo' EXIT
prepare

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vvdemo.XXXXXX")
holder=
cleanup() {
  if [[ -n $holder ]] && kill -0 "$holder" 2>/dev/null; then
    kill -TERM "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
  fi
  rm -rf "$tmp"
  proc_unmount demo
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -m 0700 "$tmp/objects"
export VUVEZODEDUVER_OBJECT_DIR=$tmp/objects
echo "(objects in $VUVEZODEDUVER_OBJECT_DIR: no application on this machine sees or is" \
     "seen by the demo's segment)"

# The commands are shown as typed with vvctl on PATH; the last lines say
# how to have it so.
export PATH=$bin_dir:$PATH
echo "(vvctl below is $vvctl, put on PATH for the demo)"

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
show vvctl query GetVer UserState OpenChargeSong \
  'GetConfig?section=Netsong&key=SearchServerDNS1' \
  'GetConfig?section=dns2conf&key=WEBPROXYIP' \
  'GetConfig?section=QUAX&key=IsOpenImage' \
  SetCache Resize NoSuchCommand || status=$?
echo "(exit status $status: not every command answered with code 1, as expected here)"

heading "Another process dumps the segment's bytes by offset"
show vvctl dump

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

# The heading says what the last dump found: a new segment, or one that
# another process still holds.
"$vvctl" dump >"$tmp/last" 2>&1 || true
if head -n 1 "$tmp/last" | grep -q "held by another process"; then
  heading "Another process still holds the segment: a new dump finds the values still there"
else
  heading "Nobody holds the segment now: a new dump finds it new and empty"
fi
echo "\$ vvctl dump"
cat "$tmp/last"

heading "Next"
cat <<EOF
vvctl is $vvctl. To type just vvctl, put its directory on PATH:
  export PATH="$bin_dir:\$PATH"
or install the library and vvctl (bin/vvctl, lib/, include/) into a prefix:
  cmake --install $PWD/$build --prefix "\$HOME/.local"   # then PATH="\$HOME/.local/bin:\$PATH"
Then: vvctl --help, and in $PWD:
  README.md        a publisher and a reader in two processes, the interfaces
  docs/vvctl.md    vvctl in full
  docs/README.md   every other page (one per interface, the segment's format, testing)
EOF
