#!/usr/bin/env bash
# Runs a command with an object directory of its own: a fresh directory,
# mode 0700, named by VUVEZODEDUVER_OBJECT_DIR, which the library uses on
# POSIX instead of the user's usual one and which every process the command
# starts inherits. Nothing the command creates, changes or locks there is
# seen by another application on the machine; the directory is removed when
# the command ends.
#
#   scripts/private-objects.sh COMMAND [ARG]...
set -euo pipefail

if [[ $# -eq 0 ]]; then
  echo "usage: $0 COMMAND [ARG]..." >&2
  exit 2
fi

objects=$(mktemp -d "${TMPDIR:-/tmp}/vve-objects.XXXXXX")
trap 'rm -rf "$objects"' EXIT
export VUVEZODEDUVER_OBJECT_DIR=$objects
status=0
"$@" || status=$?
exit "$status"
