#!/bin/sh
# Compiler and linker launcher for the Windows DLLs: runs the mingw-w64
# driver that CMake calls (x86_64-w64-mingw32-g++-posix, ...) under its
# win32 thread-model name, which links the C++ runtime without winpthreads.
#   win32-thread-model.sh COMPILER ARGUMENTS...
compiler=$1
shift
case $compiler in
  *-posix) exec "${compiler%-posix}-win32" "$@" ;;
  *) echo "win32-thread-model.sh: $compiler is not a -posix mingw-w64 driver" >&2; exit 2 ;;
esac
