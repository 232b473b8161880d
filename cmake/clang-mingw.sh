#!/bin/bash
# Compiler and linker launcher for the Windows DLLs: runs clang in place of
# the mingw-w64 g++ or gcc driver that CMake calls (i686-w64-mingw32-g++-posix,
# ...), for the same target, with the C++ headers and libraries of that
# toolchain's win32 thread model (no winpthreads), linked by lld. Each object
# carries CodeView as well as DWARF, and the link writes a PDB beside the
# DLL, named in its CodeView record by file name alone.
#
# A PDB keeps every compilation's command line and the linker's, so paths of
# the checkout are made relative to the working directory (the same in every
# clone of it), and debug information names the sources under SOURCE_MAP
# (/usr/src/VuVezodEduVer-V) as g++'s -ffile-prefix-map does.
#   clang-mingw.sh SOURCE_ROOT SOURCE_MAP COMPILER ARGUMENTS...
root=$1 map=$2 compiler=$3
shift 3
case $compiler in
  *-g++-posix) driver=clang++ ;;
  *-gcc-posix) driver=clang ;;
  *) echo "clang-mingw.sh: $compiler is not a -posix mingw-w64 driver" >&2; exit 2 ;;
esac
triple=$(basename "$compiler")
triple=${triple%-g*-posix}
# The win32 model's C++ runtime: its headers and libgcc/libstdc++.
gcc=$(dirname "$("${compiler%-posix}-win32" -print-libgcc-file-name)")

here=$(pwd -P)
relative=.
case $here/ in
  "$root"/*) relative=$(realpath --relative-to="$here" "$root") ;;
esac
place=${here#"$root"}
arguments=()
compile=0
for argument in "$@"; do
  case $argument in
    -ffile-prefix-map=*) continue ;;  # replaced by the relative paths
    -fno-keep-inline-dllexport) continue ;;  # g++'s; the .def lists the exports
    -static-libstdc++) [[ $driver == clang++ ]] || continue ;;  # C links none
    -c) compile=1 ;;
  esac
  [[ $relative == . ]] || argument=${argument//"$root/"/"$relative/"}
  arguments+=("$argument")
done

flags=(--target="$triple" --sysroot="/usr/$triple")
if [[ $driver == clang++ ]]; then
  flags+=(-isystem "$gcc/include/c++" -isystem "$gcc/include/c++/$triple"
          -isystem "$gcc/include/c++/backward")
fi
if (( compile )); then
  flags+=(-gdwarf -gcodeview -fdebug-compilation-dir="$map$place"
          -fcoverage-compilation-dir="$map$place")
  [[ $relative == . ]] || flags+=(-ffile-prefix-map="$relative/=$map/")
else
  # g++'s start and end objects, not mingw-w64's: g++'s crtbegin.o registers
  # the module's DWARF unwind tables (32-bit), without which no exception
  # unwinds through the DLL.
  start=crt2.o
  [[ " ${arguments[*]} " != *" -shared "* ]] || start=dllcrt2.o
  flags+=(-fuse-ld=lld -L"$gcc" -Wl,--pdb= -Wl,-Xlink=-pdbaltpath:%_PDB%
          -Wl,-Xlink=-pdbsourcepath:"$map$place"
          -nostartfiles "/usr/$triple/lib/$start" "$gcc/crtbegin.o")
  arguments+=("$gcc/crtend.o")
fi
exec "$driver" "${flags[@]}" "${arguments[@]}"
