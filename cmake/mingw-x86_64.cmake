# Cross build of the 64-bit Windows DLL with mingw-w64,
# from the same sources as the 32-bit one; tests run under Wine in a 64-bit
# prefix.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
