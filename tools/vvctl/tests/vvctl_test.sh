#!/usr/bin/env bash
# Drives the built vvctl as a user would: real processes over the real named
# objects, checking output and exit statuses. One case per call:
#   vvctl_test.sh VVCTL CASE
# CASE: roundtrip limits sole_holder locale switches get_config json hex watch
#       usage init_failure lock_busy removed get
# lock_busy needs VV_PEER (the library tests' peer) in the environment.
# Under Wine, VVCTL runs vvctl.exe through wine and VVCTL_WINE_EXE is the
# exe's path: a holder is stopped by Ctrl-C, which Wine delivers as SIGINT
# to the Windows process itself (not to the wine launcher).
# Exit 0 passed, 77 skipped, anything else failed.
set -uo pipefail

VVCTL=$1
CASE=$2
export LC_ALL=C.UTF-8
T=$(mktemp -d "${TMPDIR:-/tmp}/vvctl-test.XXXXXX")
HOLDER=
WATCHER=
PEER_PID=

cleanup() {
  [[ -n $HOLDER ]] && kill -TERM "$HOLDER" 2>/dev/null && wait "$HOLDER" 2>/dev/null
  [[ -n $WATCHER ]] && kill -TERM "$WATCHER" 2>/dev/null && wait "$WATCHER" 2>/dev/null
  [[ -n $PEER_PID ]] && kill -KILL "$PEER_PID" 2>/dev/null
  rm -rf "$T"
}
trap cleanup EXIT

fail() {
  echo "FAIL [$CASE]: $*" >&2
  exit 1
}

skip() {
  echo "SKIP [$CASE]: $*"
  exit 77
}

# run NAME ARGS...: runs vvctl, leaving $T/NAME.out, $T/NAME.err, $RC.
run() {
  local name=$1
  shift
  "$VVCTL" "$@" >"$T/$name.out" 2>"$T/$name.err"
  RC=$?
}

# run_in SETTING NAME ARGS...: run, with one more variable (e.g. LANG=C).
run_in() {
  local setting=$1
  shift
  (export "${setting?}" && run "$@"; exit "$RC")
  RC=$?
}

expect_rc() {  # expect_rc WANT NAME
  [[ $RC == "$1" ]] || fail "$2: exit status $RC, expected $1
stdout: $(cat "$T/$2.out")
stderr: $(cat "$T/$2.err")"
}

expect_in() {  # expect_in FILE TEXT (fixed string)
  grep -qF -- "$2" "$1" || fail "$(basename "$1") lacks '$2':
$(cat "$1")"
}

# wait_for FILE TEXT PID: until TEXT appears in FILE (at most 10 s), failing
# early when PID has ended.
wait_for() {
  local i
  for ((i = 0; i < 200; ++i)); do
    grep -qF -- "$2" "$1" && return 0
    kill -0 "$3" 2>/dev/null || { grep -qF -- "$2" "$1" && return 0; fail "process ended before '$2': $(cat "$1")"; }
    sleep 0.05
  done
  fail "no '$2' within 10 s in $(basename "$1")"
}

start_holder() {
  "$VVCTL" publish "$@" --hold >"$T/holder.out" 2>"$T/holder.err" &
  HOLDER=$!
  wait_for "$T/holder.err" "holding; Ctrl-C to stop" "$HOLDER"
}

# stop PID: the request to stop that vvctl takes (SIGTERM; under Wine,
# Ctrl-C to the Windows process: PID itself where wine became it, else the
# process of this build's vvctl.exe that wine's start.exe made).
stop() {
  if [[ -z ${VVCTL_WINE_EXE:-} ]]; then
    kill -TERM "$1"
    return
  fi
  local exe="Z:${VVCTL_WINE_EXE//\//\\}" cmdline line
  for cmdline in "/proc/$1/cmdline" /proc/[0-9]*/cmdline; do
    line=$(tr '\0' ' ' 2>/dev/null <"$cmdline")
    [[ $line == "$exe "* || ($cmdline == "/proc/$1/cmdline" && $line == *vvctl.exe\ *) ]] ||
      continue
    cmdline=${cmdline#/proc/}
    kill -INT "${cmdline%/cmdline}" 2>/dev/null
  done
}

stop_holder() {
  stop "$HOLDER"
  wait "$HOLDER"
  local rc=$?
  HOLDER=
  [[ $rc == 0 ]] || fail "holder ended with $rc after the request to stop"
}

require_new_segment() {
  run pre dump
  grep -qF "held by another process" "$T/pre.out" &&
    skip "another process holds the segment; this case needs it free"
}

case_roundtrip() {
  require_new_segment
  # Nobody holds it: query attaches to a new segment and says so.
  run n query GetVer
  expect_rc 0 n
  expect_in "$T/n.out" 'GetVer: 1 ""'
  expect_in "$T/n.err" "the segment is new: no process held it, so every value is empty"

  start_holder --version "1.2.3-测试" --user-state "你好，世界 😀" --charge-song on \
    --config Netsong SearchServerDNS1 "dns.例子.cn" --config QUAX IsOpenImage 1
  expect_in "$T/holder.out" "version: stored (10 bytes)"
  expect_in "$T/holder.out" "user state: stored (15 bytes)"

  run q query GetVer UserState OpenChargeSong \
    'GetConfig?section=Netsong&key=SearchServerDNS1' 'GetConfig?section=quax&key=ISOPENIMAGE'
  expect_rc 0 q
  expect_in "$T/q.out" 'GetVer: 1 "1.2.3-测试"'
  expect_in "$T/q.out" 'UserState: 1 "你好，世界 😀"'
  expect_in "$T/q.out" 'OpenChargeSong: 1 "1"'
  expect_in "$T/q.out" 'GetConfig?section=Netsong&key=SearchServerDNS1: 1 "dns.例子.cn"'
  expect_in "$T/q.out" 'GetConfig?section=quax&key=ISOPENIMAGE: 1 "1"'
  [[ -s $T/q.err ]] && fail "query of a held segment wrote on stderr: $(cat "$T/q.err")"

  run q2 query GetVer NoSuchCommand SetCache Resize 'GetConfig?section=x&key=y'
  expect_rc 1 q2
  expect_in "$T/q2.out" 'NoSuchCommand: 3 (unknown command)'
  expect_in "$T/q2.out" 'SetCache: 2 ""'
  expect_in "$T/q2.out" 'Resize: 4 ""'
  expect_in "$T/q2.out" 'GetConfig?section=x&key=y: 3 "" (not answered'

  run d dump
  expect_rc 0 d
  expect_in "$T/d.out" "held by another process"
  expect_in "$T/d.out" '"你好，世界 😀"'
  grep -qE '^ +1160 +4  chargeSongSet +1$' "$T/d.out" || fail "chargeSongSet not 1: $(cat "$T/d.out")"

  stop_holder
  expect_in "$T/holder.err" "released"
  run after dump
  expect_rc 0 after
  expect_in "$T/after.out" "new: no process held it"
  grep -qE '^ +4 +128  version +""$' "$T/after.out" || fail "version not empty after the holder: $(cat "$T/after.out")"
  grep -qE '^ +136 +1024  userState +""$' "$T/after.out" || fail "user state not empty"
}

case_limits() {
  start_holder
  local x1024 x1023 y128 v200
  x1024=$(printf 'x%.0s' {1..1024})
  x1023=${x1024:1}
  y128=${x1024:0:128}
  v200=${x1024:0:200}

  run u1 publish --user-state "$x1024"
  expect_rc 1 u1
  expect_in "$T/u1.out" "user state: refused: 1024 bytes in GB18030, the limit is 1023 bytes (less than 1024)"
  run u2 publish --user-state "$x1023"
  expect_rc 0 u2
  # 342 Chinese characters: 1026 bytes of UTF-8, 684 bytes of GB18030.
  local han
  han=$(printf '好%.0s' {1..342})
  run u3 publish --user-state "$han"
  expect_rc 0 u3
  expect_in "$T/u3.out" "user state: stored (684 bytes)"

  run c1 publish --config Netsong SearchServerDNS2 "$y128"
  expect_rc 1 c1
  expect_in "$T/c1.out" "refused: 128 bytes in GB18030, the limit is 127 bytes (less than 128)"
  run c2 publish --config Netsong SearchServerDNS2 "${y128:1}"
  expect_rc 0 c2
  # SetConfig accepts what stores nothing; publish reports it and fails,
  # and the values beside it are stored.
  local args want
  while IFS='|' read -r args want; do
    eval "run c3 publish --config Netsong SearchServerDNS3 kept-3 $args"
    expect_rc 1 c3
    expect_in "$T/c3.out" "config Netsong/SearchServerDNS3: stored"
    expect_in "$T/c3.out" "$want"
  done <<'TABLE'
--config myapp port 8080|config myapp/port: not stored: no field has this section and key; the fields are DNS2CONF webproxyip, QUAX IsOpenImage, Netsong SearchServerDNS1, Netsong SearchServerDNS2, Netsong SearchServerDNS3
--config Netsong SearchServerDNS4 x|config Netsong/SearchServerDNS4: not stored: no field
--config QUAX IsOpenImage ''|config QUAX/IsOpenImage: not stored: this field keeps the value's first byte, and an empty value has none
TABLE
  run c4 query 'GetConfig?section=Netsong&key=SearchServerDNS3'
  expect_in "$T/c4.out" ': 1 "kept-3"'

  run v1 publish --version "$v200"
  expect_rc 0 v1
  expect_in "$T/v1.out" "version: stored, cut at a whole character to its first 127 bytes of 200 bytes"
  expect_in "$T/v1.err" "warning:"
  run vq query GetVer
  expect_in "$T/vq.out" "GetVer: 1 \"${v200:0:127}\""
  # 64 characters of two bytes each: cut after the 63rd, not inside the 64th.
  local han
  han=$(printf '中%.0s' {1..64})
  run v2 publish --version "$han"
  expect_in "$T/v2.out" "cut at a whole character to its first 126 bytes of 128 bytes"
  run v2q query GetVer
  expect_in "$T/v2q.out" "GetVer: 1 \"${han:0:63}\""
  run v3 publish --raw --version "$v200"
  expect_in "$T/v3.out" "version: stored, cut to its first 127 of 200 bytes"

  run bad publish --version $'ab\xff'
  expect_rc 1 bad
  expect_in "$T/bad.out" "cannot be converted"
  run raw publish --raw --version $'ab\xff'
  expect_rc 0 raw
  run rq query GetVer
  expect_in "$T/rq.out" 'GetVer: 1 "ab�"'

  # A refusal among other values: the others are stored, the status is 1.
  run mix publish --version ok-1 --user-state "$x1024" --charge-song off
  expect_rc 1 mix
  expect_in "$T/mix.out" "version: stored"
  expect_in "$T/mix.out" "charge song: stored (off"
  stop_holder
}

# A publish without --hold says when its values end with it, and only then.
case_sole_holder() {
  require_new_segment
  run alone publish --version 5.0
  expect_rc 0 alone
  expect_in "$T/alone.err" "no other process holds the segment, so these values end with vvctl"
  expect_in "$T/alone.err" "publish with --hold"
  start_holder
  run beside publish --version 5.1
  expect_rc 0 beside
  [[ -s $T/beside.err ]] && fail "publish beside a holder wrote on stderr: $(cat "$T/beside.err")"
  run q query GetVer
  expect_in "$T/q.out" 'GetVer: 1 "5.1"'
  stop_holder
}

# The C and POSIX locales count as UTF-8, for typed texts and for output;
# a locale that cannot show a character gets '?' and one warning.
case_locale() {
  require_new_segment
  unset LC_ALL
  export LANG=
  start_holder --user-state "你好"
  local setting
  for setting in LANG= LANG=C LC_ALL=POSIX LC_CTYPE=C LANG=xx_NO.SUCH; do
    run_in "$setting" q query UserState
    expect_rc 0 q
    expect_in "$T/q.out" 'UserState: 1 "你好"'
    [[ -s $T/q.err ]] && fail "$setting: query wrote on stderr: $(cat "$T/q.err")"
  done
  run h --help
  expect_in "$T/h.out" "taken as UTF-8"

  # A locale that cannot show Chinese, made for this test where the
  # locale sources are installed.
  if mkdir -p "$T/locales" &&
     localedef -i en_US -f ISO-8859-1 "$T/locales/en_US.ISO-8859-1" 2>/dev/null; then
    LOCPATH=$T/locales run_in LC_ALL=en_US.ISO-8859-1 l query UserState UserState
    expect_rc 0 l
    expect_in "$T/l.out" 'UserState: 1 "??"'
    [[ $(grep -c "cannot show some characters" "$T/l.err") == 1 ]] ||
      fail "not one warning of replaced characters: $(cat "$T/l.err")"
  else
    echo "no locale sources (localedef): the replacement warning is not checked"
  fi
  stop_holder
}

# Every word --charge-song takes, in several letter cases, read back.
case_switches() {
  start_holder
  local word want
  while read -r word want; do
    run s publish --charge-song "$word"
    expect_rc 0 s
    run q query OpenChargeSong
    expect_in "$T/q.out" "OpenChargeSong: 1 \"$want\""
  done <<'TABLE'
on 1
ON 1
True 1
yes 1
YES 1
1 1
off 0
OFF 0
false 0
No 0
0 0
TABLE
  stop_holder
}

# Why a GetConfig command is not answered: the parameter it does not know
# or lacks, or a pair that addresses no field. Extra parameters are ignored.
case_get_config() {
  start_holder --config Netsong SearchServerDNS1 dns1.example.cn
  local command want
  while IFS='|' read -r command want; do
    run g query "$command"
    expect_in "$T/g.out" "$command: $want"
  done <<'TABLE'
GetConfig?sectoin=Netsong&key=SearchServerDNS1|3 "" (parameter 'sectoin' is not known; GetConfig takes section and key
GetConfig?Section=Netsong&Key=SearchServerDNS1|3 "" (parameters 'Section' and 'Key' are not known; GetConfig takes section and key (names are exact, case included))
GetConfig?section=Netsong|3 "" (parameter 'key' is missing; GetConfig takes section and key
GetConfig?key=SearchServerDNS1|3 "" (parameter 'section' is missing
GetConfig|3 "" (parameters 'section' and 'key' are missing
GetConfig?section=Netsong&keys=SearchServerDNS1|3 "" (parameter 'keys' is not known
GetConfig?section=Netsong&key=SearchServerDNS9|3 "" (not answered: no field has this section and key)
GetConfig?section=Netsong&key=SearchServerDNS1&extra=1|1 "dns1.example.cn"
GetConfig?=section=Netsong&key=SearchServerDNS1|1 "dns1.example.cn"
TABLE
  stop_holder
}

case_json() {
  require_new_segment
  run new query --json GetVer
  expect_rc 0 new
  start_holder --version "json-1" --user-state $'引号"\\ 与换行\n😀'
  run q query --json GetVer UserState NoSuchCommand
  expect_rc 1 q
  run d dump --json
  expect_rc 0 d
  stop_holder
  # dump --help names every key of the object.
  local key
  for key in $(python3 -c 'import json, sys; print(*json.load(open(sys.argv[1])))' "$T/d.out" 2>/dev/null); do
    "$VVCTL" dump --help | grep -qF "\"$key\"" || fail "dump --help does not name the key \"$key\""
  done
  if ! command -v python3 >/dev/null; then
    echo "python3 absent: checking the JSON by text only"
    expect_in "$T/q.out" '"command": "NoSuchCommand"'
    expect_in "$T/q.out" '"new_segment": false'
    expect_in "$T/new.out" '"new_segment": true'
    expect_in "$T/d.out" '"name": "userState"'
    return
  fi
  VVE_DIR=${VUVEZODEDUVER_OBJECT_DIR:-} python3 - "$T/q.out" "$T/d.out" "$T/new.out" <<'PY' || fail "JSON checks failed"
import json, os, sys
new = json.load(open(sys.argv[3], encoding="utf-8"))
assert new["new_segment"] is True and new["results"][0]["answer"] == "", new
q = json.load(open(sys.argv[1], encoding="utf-8"))
assert q["new_segment"] is False, q
q = q["results"]
assert [r["command"] for r in q] == ["GetVer", "UserState", "NoSuchCommand"], q
assert q[0]["code"] == 1 and q[0]["answer"] == "json-1", q[0]
assert q[1]["answer"] == '引号"\\ 与换行\n😀', q[1]
assert q[2]["code"] == 3 and q[2]["answer"] is None and q[2]["reason"], q[2]
d = json.load(open(sys.argv[2], encoding="utf-8"))
assert d["size"] == 1704 and d["existed"] is True, d
if os.environ["VVE_DIR"]:
    assert d["directory"] == os.environ["VVE_DIR"], d
    assert d["directory_reason"] == "named by VUVEZODEDUVER_OBJECT_DIR", d
    assert d["segment"] == d["directory"] + "/DeDavudAdadud--201703031800", d
fields = {f["name"]: f for f in d["fields"]}
assert len(d["fields"]) == 16
assert sum(f["size"] for f in d["fields"]) == 1704
assert fields["version"]["text"] == "json-1" and fields["version"]["offset"] == 4
assert fields["userState"]["text"] == '引号"\\ 与换行\n😀'
assert fields["reserved0"]["value"] == 0 and fields["openImage"]["offset"] == 1700
PY
}

case_hex() {
  start_holder --version "hex-1"
  run h dump --hex
  expect_rc 0 h
  stop_holder
  local bytes
  bytes=$(awk '/^  [0-9a-f][0-9a-f][0-9a-f][0-9a-f]  / { line = substr($0, 8, 48); n += split(line, b, " ") } END { print n }' "$T/h.out")
  [[ $bytes == 1704 ]] || fail "hex dump shows $bytes bytes, not 1704"
  local name
  for name in reserved0 version reserved1 userState chargeSongSet chargeSong \
      webProxyReserved webProxyIp dns1Reserved searchServerDns1 dns2Reserved \
      searchServerDns2 dns3Reserved searchServerDns3 openImageSet openImage; do
    grep -qE "^0x[0-9a-f]{4} \([0-9]+\)  $name: " "$T/h.out" || fail "no heading for $name"
  done
  expect_in "$T/h.out" "0x0088 (136)  userState: text, 1024 bytes"
  expect_in "$T/h.out" "  0004  68 65 78 2d 31 00"
}

case_watch() {
  require_new_segment
  "$VVCTL" watch --interval 20 --count 2 --for 10000 >"$T/w.out" 2>"$T/w.err" &
  local watcher=$!
  wait_for "$T/w.err" "Ctrl-C to stop" "$watcher"
  run p publish --version "watched-1"
  expect_rc 0 p
  wait_for "$T/w.out" 'version: "" -> "watched-1"' "$watcher"
  run p publish --user-state "看"
  expect_rc 0 p
  wait "$watcher"
  local rc=$?
  [[ $rc == 0 ]] || fail "watch --count ended with $rc"
  expect_in "$T/w.out" 'version = ""'
  expect_in "$T/w.out" 'version: "" -> "watched-1"'
  expect_in "$T/w.out" 'userState: "" -> "看"'
  # The account: the two writes came one at a time, each read on its own.
  expect_in "$T/w.err" "watch: 2 reads after changes, 0 after more than one write"

  "$VVCTL" watch >"$T/w2.out" 2>"$T/w2.err" &
  watcher=$!
  wait_for "$T/w2.err" "Ctrl-C to stop" "$watcher"
  kill -INT "$watcher"
  wait "$watcher"
  rc=$?
  [[ $rc == 0 ]] || fail "watch ended with $rc after SIGINT"

  run w3 watch --for 100
  expect_rc 0 w3
}

# Publishes `field value$i` every 50 ms until PID ends (at most 10 s): a
# waiter started just before may not have read its first values yet.
publish_until_ended() {  # publish_until_ended PID OPTION
  local i
  for ((i = 0; i < 200; ++i)); do
    kill -0 "$1" 2>/dev/null || return 0
    "$VVCTL" publish "$2" "value$i" >/dev/null 2>&1
    sleep 0.05
  done
}

case_wait() {
  start_holder --version "v1"
  run w1 wait --timeout 200
  expect_rc 1 w1
  [[ ! -s $T/w1.out ]] || fail "wait printed without --print: $(cat "$T/w1.out")"

  "$VVCTL" wait --print --timeout 20000 >"$T/w2.out" 2>"$T/w2.err" &
  local waiter=$!
  publish_until_ended "$waiter" --user-state
  wait "$waiter"
  RC=$?
  expect_rc 0 w2
  expect_in "$T/w2.out" 'userState: '
  expect_in "$T/w2.out" ' -> "value'

  # A named field: other fields' changes do not end the wait.
  "$VVCTL" wait --timeout 20000 searchServerDns2 >"$T/w3.out" 2>"$T/w3.err" &
  waiter=$!
  run p1 publish --version "v2" --user-state "other"
  sleep 0.3
  kill -0 "$waiter" 2>/dev/null || fail "wait for searchServerDns2 ended at another field's change"
  local i
  for ((i = 0; i < 200; ++i)); do
    kill -0 "$waiter" 2>/dev/null || break
    "$VVCTL" publish --config Netsong SearchServerDNS2 "dns$i" >/dev/null 2>&1
    sleep 0.05
  done
  wait "$waiter"
  RC=$?
  expect_rc 0 w3
  [[ ! -s $T/w3.out ]] || fail "wait printed without --print: $(cat "$T/w3.out")"
  stop_holder

  run w4 wait nosuchfield
  expect_rc 2 w4
  run_in VUVEZODEDUVER_OBJECT_DIR=relative/dir w5 wait --timeout 100
  expect_rc 3 w5
}

case_usage() {
  local args
  while IFS= read -r args; do
    eval "run u $args"
    [[ $RC == 2 ]] || fail "vvctl $args: exit status $RC, expected 2"
    expect_in "$T/u.err" "usage: vvctl"
    [[ -s $T/u.out ]] && fail "vvctl $args printed on stdout"
  done <<'LIST'

bogus
--bogus
publish
publish --bogus
publish --version
publish --config a b
publish --charge-song maybe
publish --raw=1
publish stray
query
query --bogus GetVer
dump --json --hex
dump extra
watch --interval abc
watch --interval -1
watch --count -1
wait --timeout abc
wait --timeout -1
wait nosuchfield
watch --for 1x
help nosuch
get
get --bogus version
LIST
  # An unknown option is called one; what is typed is shown with its control
  # characters escaped, not sent to the terminal.
  run o --frob
  expect_in "$T/o.err" "unknown option '--frob'"
  run e $'fr\eob' $'x\u009by'
  expect_in "$T/e.err" "unknown command 'fr\\u001bob'"
  run e1 $'x\u009by'
  expect_in "$T/e1.err" "unknown command 'x\\u009by'"
  # Output that cannot be written is a failure that says so.
  local words
  for words in "--help" "dump" "query GetVer" "publish --version full" "get version"; do
    # shellcheck disable=SC2086  # the words of a command line
    "$VVCTL" $words >/dev/full 2>"$T/full.err"
    RC=$?
    [[ $RC != 0 ]] || fail "vvctl $words >/dev/full: exit status 0"
    [[ $words == "get version" ]] && continue  # 4: nobody holds the segment, nothing written
    expect_in "$T/full.err" "cannot write to standard output"
  done
  run h --help
  expect_rc 0 h
  expect_in "$T/h.out" "  4  no process held the segment"
  local cmd
  for cmd in publish query get dump watch wait; do
    expect_in "$T/h.out" "$cmd"
    run hc "$cmd" --help
    expect_rc 0 hc
    expect_in "$T/hc.out" "usage: vvctl $cmd"
    expect_in "$T/hc.out" "Exit status:"
    run hh help "$cmd"
    expect_rc 0 hh
  done
}

case_init_failure() {
  mkdir -m 0777 "$T/open" && chmod 0777 "$T/open"
  : >"$T/file"
  # Where the library keeps this user's objects, as vvctl's dump names it.
  run where dump
  local object
  object=$(sed -n '1s/^segment \(.*\) (1704 bytes).*/\1/p' "$T/where.out")
  [[ $object == /*/DeDavudAdadud--201703031800 ]] || fail "dump names no segment: $object"
  [[ -e $object ]] && skip "$object exists; this case needs it absent"
  (umask 0; : >"$object") || skip "cannot create $object"
  chmod 0666 "$object"
  run q query GetVer
  local rc=$RC
  run d dump
  local drc=$RC
  rm -f "$object"
  RC=$rc expect_rc 3 q
  # The plain cause first, the trace line of the library last, once each.
  [[ $(head -n 1 "$T/q.err") == "vvctl: cannot open the shared segment $object: "* ]] ||
    fail "the failure does not lead with its cause: $(cat "$T/q.err")"
  expect_in "$T/q.err" "hint: $object is writable by group or others (mode 0666)"
  [[ $(tail -n 1 "$T/q.err") == 'vvctl: InitShareMem failed with the trace line "CreateFileMapping fail: 0x0000000d"'* ]] ||
    fail "the trace line does not come last: $(cat "$T/q.err")"
  [[ $(grep -c 0x0000000d "$T/q.err") == 1 ]] || fail "the code is repeated: $(cat "$T/q.err")"
  RC=$drc expect_rc 3 d
  expect_in "$T/d.err" "cannot open the shared segment"

  # An object directory that cannot be had: the library's text says why,
  # the hint names the variable that picks another. (Without /dev/shm, as
  # in a plain chroot, the default one fails as a missing parent does.)
  local dir want
  while IFS='|' read -r dir want; do
    VUVEZODEDUVER_OBJECT_DIR=${dir//@/$T} run q query GetVer
    expect_rc 3 q
    expect_in "$T/q.err" "$want"
    expect_in "$T/q.err" "cannot open the shared segment ${dir//@/$T}/DeDavudAdadud--201703031800: "
    [[ $(wc -l <"$T/q.err") -le 3 ]] || fail "more than cause, remedy and trace: $(cat "$T/q.err")"
    expect_in "$T/q.err" "made 0700 when missing: export VUVEZODEDUVER_OBJECT_DIR=/tmp/vve-objects-$(id -u)"
  done <<'TABLE'
@/no/such/parent|cannot be made: its parent directory does not exist: make its parent first
@/file/dir|cannot be made: a part of its path is not a directory
relative/dir|is not an absolute path
@/open|is open to group or others
TABLE
}

# The object directory removed under holders, as RemoveIPC does: a watcher
# says its objects are gone, a dump of the new segment names the watcher,
# and a holding publisher makes its segment again and publishes again.
case_removed() {
  require_new_segment
  local dir=${VUVEZODEDUVER_OBJECT_DIR:?the test runs in an object directory of its own}
  "$VVCTL" watch --interval 20 >"$T/w.out" 2>"$T/w.err" &
  WATCHER=$!
  wait_for "$T/w.err" "Ctrl-C to stop" "$WATCHER"
  rm -r "$dir"
  wait_for "$T/w.err" "objects were removed from under this process" "$WATCHER"
  run d dump
  expect_rc 0 d
  expect_in "$T/d.out" "new: no process held it"
  grep -qE "^process(es)? ([0-9]+, )*$WATCHER(, [0-9]+)* holds? a segment of this name whose objects were removed" \
    "$T/d.out" || fail "the dump does not name the watcher $WATCHER: $(cat "$T/d.out")"
  run j dump --json
  expect_rc 0 j
  sed -n '/"removed_holders"/,/]/p' "$T/j.out" | grep -qE "^ *$WATCHER,?$" ||
    fail "removed_holders lacks $WATCHER: $(cat "$T/j.out")"
  kill -INT "$WATCHER"
  wait "$WATCHER" || fail "watch ended with $? after SIGINT"
  WATCHER=

  start_holder --version "kept-1"
  rm -r "$dir"
  wait_for "$T/holder.err" "published again; holding" "$HOLDER"
  expect_in "$T/holder.err" "objects were removed from under this process"
  run q query GetVer
  expect_rc 0 q
  expect_in "$T/q.out" 'GetVer: 1 "kept-1"'
  stop_holder
}

case_lock_busy() {
  [[ -n ${VV_PEER:-} && -x ${VV_PEER:-} ]] || skip "no VV_PEER (the library tests' peer)"
  coproc PEER { "$VV_PEER"; }
  PEER_PID=$PEER_PID
  local reply
  echo lock >&"${PEER[1]}"
  read -r -t 10 -u "${PEER[0]}" reply || fail "the peer did not answer"
  [[ $reply == acquired ]] || fail "the peer could not take the mutex: $reply"
  run q query GetVer
  expect_rc 1 q
  expect_in "$T/q.out" "lock busy"
  run p publish --version busy
  expect_rc 1 p
  expect_in "$T/p.out" "version: not stored: lock busy"
  run d dump
  expect_rc 1 d
  expect_in "$T/d.err" "lock busy"
  echo unlock >&"${PEER[1]}"
  read -r -t 10 -u "${PEER[0]}" reply
  echo quit >&"${PEER[1]}"
  wait "$PEER_PID" 2>/dev/null
  PEER_PID=
}

# vvctl get: the values alone, one a line, by dump's names for the fields,
# control characters escaped; 4 (and nothing printed) when nobody holds the
# segment, as for query --require-holder.
case_get() {
  run none get version userState
  expect_rc 4 none
  [[ -s $T/none.out ]] && fail "get printed a value with nobody holding: $(cat "$T/none.out")"
  expect_in "$T/none.err" "nobody is publishing"
  run nq query --require-holder GetVer
  expect_rc 4 nq
  start_holder --version 2.4.1 --user-state $'你好\e[31m\u009b\\' --charge-song on \
    --config Netsong SearchServerDNS2 dns2.example.cn --config QUAX IsOpenImage Y
  run g get version searchServerDns2 userState chargeSong openImage webProxyIp
  expect_rc 0 g
  [[ $(cat "$T/g.out") == $'2.4.1\ndns2.example.cn\n你好\\u001b[31m\\u009b\\\\\n1\nY' ]] ||
    fail "get printed: $(cat -A "$T/g.out")"
  [[ $(wc -l <"$T/g.out") == 6 ]] || fail "get printed not one line a value: $(cat -A "$T/g.out")"
  run gj get --json userState version
  expect_rc 0 gj
  python3 -c 'import json, sys
values = json.load(open(sys.argv[1]))
assert list(values) == ["userState", "version"], values
assert values == {"userState": "你好\x1b[31m\x9b\\", "version": "2.4.1"}, values' "$T/gj.out" ||
    fail "get --json: $(cat "$T/gj.out")"
  run q query --require-holder GetVer
  expect_rc 0 q
  # Every field that get names is a field of dump's, by the same name.
  run d dump --json
  local field
  for field in $("$VVCTL" get --help | awk '/^Fields/ { on = 1; next } on && /^[^ ]/ { on = 0 } on && /^  [a-z]/ { print $1 }'); do
    expect_in "$T/d.out" "\"name\": \"$field\""
    run one get "$field"
    expect_rc 0 one
  done
  for field in reserved0 chargeSongSet openImageSet Version; do
    run bad get "$field"
    expect_rc 2 bad
    expect_in "$T/bad.err" "unknown field"
  done
  stop_holder
}

# vvctl.exe under Wine: one holder, readers in other processes, the exit
# statuses, the JSON and where the objects are (the session's namespace:
# no directory). Texts in GBK's range: Wine has no GB18030 code page, so the
# library stores GBK there.
case_windows() {
  run none get version
  expect_rc 4 none
  expect_in "$T/none.err" "no process holds the segment"
  start_holder --version "1.2-测试" --config Netsong SearchServerDNS1 "dns.例子.cn"
  expect_in "$T/holder.out" "version: stored (8 bytes)"
  run q query GetVer 'GetConfig?section=Netsong&key=SearchServerDNS1' NoSuchCommand
  expect_rc 1 q
  expect_in "$T/q.out" 'GetVer: 1 "1.2-测试"'
  expect_in "$T/q.out" 'GetConfig?section=Netsong&key=SearchServerDNS1: 1 "dns.例子.cn"'
  expect_in "$T/q.out" 'NoSuchCommand: 3 (unknown command)'
  run g get --json version searchServerDns1
  expect_rc 0 g
  run d dump --json
  expect_rc 0 d
  python3 -c 'import json, sys
got = json.load(open(sys.argv[1]))
assert got == {"version": "1.2-测试", "searchServerDns1": "dns.例子.cn"}, got
dump = json.load(open(sys.argv[2]))
assert dump["segment"] == "DeDavudAdadud--201703031800", dump["segment"]
assert dump["directory"] == "" and dump["directory_reason"] == "", dump
assert dump["existed"] is True and dump["removed_holders"] == [], dump' "$T/g.out" "$T/d.out" ||
    fail "JSON: $(cat "$T/g.out" "$T/d.out")"
  run bad publish --user-state "😀"
  expect_rc 1 bad
  run u get nosuchfield
  expect_rc 2 u
  stop_holder
  expect_in "$T/holder.err" "released the segment"
  run after get version
  expect_rc 4 after
}

declare -F "case_$CASE" >/dev/null || { echo "no case '$CASE'" >&2; exit 2; }
"case_$CASE"
echo "PASS [$CASE]"
