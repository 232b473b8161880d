# The DLL's Windows packaging: its exports from VuVezodEduVer.def (the C
# functions undecorated), the version resource, the GNU and the MSVC import
# libraries made from the same .def, and the DLL stripped with its debug
# information in a separate file beside it (found by gdb through the
# debug link). Included by CMakeLists.txt for Windows builds.
enable_language(RC)
# The DLL's include directories and objects go on the command line, not
# into response files: its launcher (cmake/clang-mingw.sh) rewrites the
# checkout's paths in them.
foreach(vve_language C CXX)
  set(CMAKE_${vve_language}_USE_RESPONSE_FILE_FOR_INCLUDES OFF)
  set(CMAKE_${vve_language}_USE_RESPONSE_FILE_FOR_OBJECTS OFF)
  set(CMAKE_${vve_language}_USE_RESPONSE_FILE_FOR_LIBRARIES OFF)
endforeach()

# The machine names of llvm-dlltool and of clang's MSVC target.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VVE_WORD_SIZE 64)
  set(VVE_LLVM_MACHINE i386:x86-64)
  set(VVE_MSVC_TARGET x86_64-pc-windows-msvc)
else()
  set(VVE_WORD_SIZE 32)
  set(VVE_LLVM_MACHINE i386)
  set(VVE_MSVC_TARGET i686-pc-windows-msvc)
endif()

# One list of exports. On x64 there is one calling convention and no @N
# decoration: it goes from the export lines (indented, after a line break),
# while the comments keep theirs and the ordinals (" @N" after a space) stay.
set(VVE_DEF ${CMAKE_CURRENT_BINARY_DIR}/VuVezodEduVer.def)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/src/library/VuVezodEduVer.def vve_def)
if(VVE_WORD_SIZE EQUAL 64)
  string(REGEX REPLACE "(\n[ \t]+[A-Za-z0-9_]+)@[0-9]+" "\\1" vve_def "${vve_def}")
endif()
file(GENERATE OUTPUT ${VVE_DEF} CONTENT "${vve_def}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/library/VuVezodEduVer.def)

configure_file(src/library/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/version.rc @ONLY)
target_sources(VuVezodEduVer PRIVATE src/library/dll_main.cc
  ${CMAKE_CURRENT_BINARY_DIR}/version.rc)
target_link_options(VuVezodEduVer PRIVATE ${VVE_DEF} -Wl,--kill-at)
set_property(TARGET VuVezodEduVer APPEND PROPERTY LINK_DEPENDS ${VVE_DEF})

# ld's own import library would name the C functions undecorated, which a
# caller's decorated reference does not find; dlltool -k keeps the
# decoration on the caller's side and imports the undecorated name.
if(NOT CMAKE_DLLTOOL)
  message(FATAL_ERROR "the toolchain names no dlltool (CMAKE_DLLTOOL)")
endif()
find_program(VVE_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
set(VVE_MSVC_IMPORT_LIBRARY ${CMAKE_CURRENT_BINARY_DIR}/VuVezodEduVer.lib)
# dlltool names the archive's members and symbols after the path given to
# -l, so it is given in the library's own directory, by name only.
add_custom_command(TARGET VuVezodEduVer POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E chdir $<TARGET_LINKER_FILE_DIR:VuVezodEduVer>
    ${CMAKE_DLLTOOL} -k -d ${VVE_DEF} -D VuVezodEduVer.dll
    -l $<TARGET_LINKER_FILE_NAME:VuVezodEduVer>
  COMMAND ${VVE_LLVM_DLLTOOL} -k -m ${VVE_LLVM_MACHINE} -d ${VVE_DEF}
    -D VuVezodEduVer.dll -l ${VVE_MSVC_IMPORT_LIBRARY}
  # objcopy stamps the PE header with SOURCE_DATE_EPOCH, else the time now.
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VVE_SOURCE_DATE_EPOCH}
    ${CMAKE_OBJCOPY} --only-keep-debug VuVezodEduVer.dll VuVezodEduVer.dll.debug
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VVE_SOURCE_DATE_EPOCH}
    ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=VuVezodEduVer.dll.debug
    VuVezodEduVer.dll
  WORKING_DIRECTORY $<TARGET_FILE_DIR:VuVezodEduVer>
  COMMENT "VuVezodEduVer.dll: import libraries, stripped, debug file beside it"
  VERBATIM)
