#!/usr/bin/env bash
# Installs the Windows build into a fresh prefix, checks the installed tree,
# builds the C peers against it and runs them under Wine:
#   run_windows_peers.sh BUILD_DIR WORK_DIR CC MSVC_TARGET LLVM_MACHINE WINE...
# - c_peer.exe: C99 (-Wall -Werror), flags from the installed pkg-config
#   file, linked against the GNU import library;
# - loader_peer.exe: LoadLibraryW and GetProcAddress by the undecorated names;
# - msvc_peer.exe: clang for the MSVC ABI, with vectorcall as the default
#   convention (clang-cl's /Gv), and lld-link against VuVezodEduVer.lib,
#   without any C runtime.
# One publishes while the others read, in separate processes, both ways.
set -euo pipefail
build_dir=$1 work=$2 cc=$3 msvc_target=$4 llvm_machine=$5
shift 5
wine=("$@")
here=$(cd "$(dirname "$0")" && pwd)
prefix=$work/prefix
run=$work/run

fail() {
  echo "FAIL [c peers]: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work" "$run"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log"; fail "install failed"; }

# The install tree's folders of this word size (x86/bin, x64/lib, ...).
bin=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
lib=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
echo "== the installed tree"
for f in "$bin/VuVezodEduVer.dll" "$bin/VuVezodEduVer.dll.debug" "$bin/VuVezodEduVer.pdb" \
    "$lib/libVuVezodEduVer.dll.a" \
    "$lib/VuVezodEduVer.lib" "$lib/VuVezodEduVer.def" include/VuVezodEduVer.h \
    include/VuVezodEduVer_c.h include/VuVezodEduVer_version.h include/vve.hpp "$lib/cmake/VuVezodEduVer/VuVezodEduVerConfig.cmake" \
    "$lib/pkgconfig/VuVezodEduVer.pc"; do
  [[ -e $prefix/$f ]] || fail "not installed: $f"
  echo "$f"
done
objdump=${cc%gcc*}objdump
[[ $objdump == "$cc" || ! -x $(command -v "$objdump") ]] && objdump=objdump
sections=$("$objdump" -h "$prefix/$bin/VuVezodEduVer.dll")
grep -q '\.debug_info' <<<"$sections" && fail "the installed DLL is not stripped"
grep -q '\.gnu_debuglink' <<<"$sections" || fail "the installed DLL names no debug file"
grep -q '\.rsrc' <<<"$sections" || fail "the installed DLL has no version resource"
# The PDB that the DLL's CodeView record names, and the hardening the DLL
# carries (docs/windows.md says what is not set, and why).
python3 "$here/../check_pdb.py" "$prefix/$bin/VuVezodEduVer.dll" "$prefix/$bin/VuVezodEduVer.pdb" \
  "$(cd "$here/../../.." && pwd -P)" || fail "the PDB is not the DLL's"
hardening=(DYNAMIC_BASE NX_COMPAT)
[[ $llvm_machine == i386 ]] || hardening+=(HIGH_ENTROPY_VA)
for flag in "${hardening[@]}"; do
  grep -qx "[[:space:]]*$flag" <<<"$("$objdump" -p "$prefix/$bin/VuVezodEduVer.dll")" ||
    fail "the DLL is not $flag"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
python3 "$here/../check_version_resource.py" "$prefix/$bin/VuVezodEduVer.dll" "$version" ||
  fail "the version resource does not state one version $version.N"
# The installed .def keeps the source's comments word for word (the 64-bit
# one drops the @N of its export lines only).
diff <(grep '^;' "$here/../../src/library/VuVezodEduVer.def") \
  <(grep '^;' "$prefix/$lib/VuVezodEduVer.def") || fail "the installed .def's comments differ"
grep -q '\.debug_info' <<<"$("$objdump" -h "$prefix/$bin/VuVezodEduVer.dll.debug")" ||
  fail "the debug file holds no debug information"

echo "== c_peer.exe: C99 through pkg-config and the GNU import library"
flags=$(PKG_CONFIG_LIBDIR=$prefix/$lib/pkgconfig pkg-config --cflags --libs VuVezodEduVer)
echo "$flags"
# shellcheck disable=SC2086  # the flags are words
"$cc" -std=c99 -Wall -Wextra -Werror -pedantic -I"$here" "$here/c_peer.c" \
  "$here/peer_checks.c" "$here/peer_main.c" $flags -o "$run/c_peer.exe"

echo "== loader_peer.exe: LoadLibraryW and GetProcAddress"
"$cc" -std=c99 -Wall -Wextra -Werror -I"$here" -I"$prefix/include" "$here/loader_peer.c" \
  "$here/peer_checks.c" "$here/peer_main.c" -o "$run/loader_peer.exe"

echo "== msvc_peer.exe: the MSVC ABI, vectorcall by default, lld-link, VuVezodEduVer.lib, no C runtime"
msvc_flags=(--target="$msvc_target" -std=c99 -Wall -Werror -ffreestanding -fno-stack-protector
            -mno-stack-arg-probe -O1 -Xclang -fdefault-calling-conv=vectorcall
            -I"$here" -I"$prefix/include")
clang "${msvc_flags[@]}" -c "$here/msvc_peer.c" -o "$work/msvc_peer.obj"
clang "${msvc_flags[@]}" -c "$here/peer_checks.c" -o "$work/peer_checks.obj"
kernel32_def=$work/kernel32.def
if [[ $llvm_machine == i386 ]]; then
  cp "$here/kernel32.def" "$kernel32_def"
else
  sed 's/@[0-9]*$//' "$here/kernel32.def" >"$kernel32_def"
fi
llvm-dlltool -k -m "$llvm_machine" -d "$kernel32_def" -l "$work/kernel32.lib"
lld-link -nologo -entry:mainCRTStartup -subsystem:console -nodefaultlib \
  -out:"$run/msvc_peer.exe" "$work/msvc_peer.obj" "$work/peer_checks.obj" \
  "$prefix/$lib/VuVezodEduVer.lib" "$work/kernel32.lib"
"$objdump" -p "$run/msvc_peer.exe" | grep 'DLL Name'

cp "$prefix/$bin/VuVezodEduVer.dll" "$run/"
cd "$run"
echo "== c_peer.exe publishes; loader_peer.exe and msvc_peer.exe read"
"$here/run_c_peers.sh" "${wine[*]} ./c_peer.exe" "${wine[*]} ./loader_peer.exe" \
  "${wine[*]} ./msvc_peer.exe"
echo "== loader_peer.exe publishes; c_peer.exe reads"
"$here/run_c_peers.sh" "${wine[*]} ./loader_peer.exe" "${wine[*]} ./c_peer.exe"
echo "windows c peers: passed"
