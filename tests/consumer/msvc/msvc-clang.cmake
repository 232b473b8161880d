# clang-cl and lld-link for the MSVC ABI, without a Windows SDK or an MSVC C
# runtime: the compiler checks build static libraries (nothing to link
# against), and the program brings its own import library of kernel32.
# VVE_MSVC_TARGET: i686-pc-windows-msvc or x86_64-pc-windows-msvc.
set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${VVE_MSVC_TARGET}")
set(CMAKE_C_COMPILER /usr/lib/llvm-14/bin/clang-cl)
set(CMAKE_C_COMPILER_TARGET ${VVE_MSVC_TARGET})
set(CMAKE_LINKER lld-link)
set(CMAKE_AR llvm-lib)
set(CMAKE_RC_COMPILER llvm-rc)
set(CMAKE_MT llvm-mt)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all wine)
