#!/usr/bin/env bash
# Runs a publishing C peer and, while it holds the segment, reading peers in
# other processes:
#   run_c_peers.sh "PUBLISHER" "READER" ["READER"...]
# Each is a command line (run by bash); the publisher gets "publish" and the
# readers "read" appended. Fails unless every process exits 0.
set -uo pipefail
publisher=$1; shift
work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null; kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkfifo "$work/hold"
bash -c "$publisher publish" <"$work/hold" >"$work/publisher.out" 2>&1 &
pid=$!
exec 3>"$work/hold"   # the publisher holds the segment until this closes

for _ in $(seq 1 600); do
  grep -q '^published' "$work/publisher.out" && break
  grep -q '^not published' "$work/publisher.out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
cat "$work/publisher.out"
grep -q '^published' "$work/publisher.out" || { echo "FAIL: the publisher did not publish"; exit 1; }

status=0
for reader in "$@"; do
  echo "== $reader read"
  bash -c "$reader read" || status=1
done
exec 3>&-
wait "$pid" || { echo "FAIL: the publisher ended with an error"; status=1; }
tail -n 1 "$work/publisher.out"
[ "$status" -eq 0 ] && echo "c peers: passed"
exit "$status"
