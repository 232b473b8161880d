# What both Windows cross builds share (mingw-w64; tests under Wine). The
# including toolchain file sets CMAKE_SYSTEM_PROCESSOR (i686 or x86_64), which
# names the tools. Programs use the posix thread model (the tests need
# std::thread); the DLL is built with the win32 one (VuVezodEduVer/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Windows)
set(vve_mingw ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${vve_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${vve_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${vve_mingw}-windres)
set(CMAKE_DLLTOOL ${vve_mingw}-dlltool)
set(CMAKE_FIND_ROOT_PATH /usr/${vve_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Wine's own diagnostics would drown the tests' output.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all wine)
