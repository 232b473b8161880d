#!/usr/bin/env bash
# Checks that a DLL imports from KERNEL32 and the C runtime (msvcrt) only,
# and none of the thread-control functions that a threads library would
# bring in (suspending, inspecting or redirecting other threads, opening
# other processes, setting the clock, catching every exception):
#   check_imports.sh DLL [OBJDUMP]
set -euo pipefail
dll=$1 objdump=${2:-objdump}
table=$("$objdump" -p "$dll" | sed -n '/^The Import Tables/,/^The Export Tables/p')
modules=$(sed -n 's/^\s*DLL Name: //p' <<<"$table")
# One line per imported function: its entry's address, its hint, its name.
functions=$(awk '/DLL Name:/ { inside = 1; next }
                 inside && NF == 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ { print $3 }' <<<"$table")
printf 'imports of %s:\n' "${dll##*/}"
printf '  %s\n' $modules
[[ -n $functions ]] || { echo "no imported functions found: objdump's format?"; exit 1; }

status=0
for module in $modules; do
  case ${module,,} in
    kernel32.dll | msvcrt.dll) ;;
    *) echo "unexpected module: $module"; status=1 ;;
  esac
done
for forbidden in SuspendThread ResumeThread SetThreadContext GetThreadContext OpenProcess \
                 SetSystemTime AddVectoredExceptionHandler; do
  if grep -qx "$forbidden" <<<"$functions"; then
    echo "thread-control import: $forbidden"
    status=1
  fi
done
echo "$(grep -c . <<<"$functions") functions imported"
exit $status
