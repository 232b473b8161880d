#!/usr/bin/env bash
# Runs the allocation-failure program and checks what its runtime allows:
#   check_alloc_failure.sh reaches|terminates COMMAND...
# reaches: std::bad_alloc reached the caller (exit 0, "caught std::bad_alloc");
# terminates: the process ended in std::terminate (exit 3, the runtime's
# "terminate called after throwing an instance of 'std::bad_alloc'").
set -uo pipefail
expect=$1
shift
output=$("$@" 2>&1)
status=$?
echo "$output"
echo "exit status $status"
case $expect in
  reaches) [[ $status -eq 0 && $output == *"caught std::bad_alloc"* ]] ;;
  terminates) [[ $status -eq 3 && $output == *"terminate called after throwing an instance of 'std::bad_alloc'"* ]] ;;
  *) echo "usage: $0 reaches|terminates COMMAND..." >&2; exit 2 ;;
esac
