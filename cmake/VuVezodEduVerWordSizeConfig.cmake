# The VuVezodEduVer package of a Windows install tree that holds both DLLs,
# in x86/ and x64/ beside one include/: loads the package of the word size
# of the project that asks (CMAKE_SIZEOF_VOID_P), which a project without an
# enabled language (project(... NONE)) does not have.
if(NOT CMAKE_SIZEOF_VOID_P)
  set(VuVezodEduVer_FOUND FALSE)
  set(VuVezodEduVer_NOT_FOUND_MESSAGE "this tree holds a 32-bit (x86) and a 64-bit (x64) \
package, and a project without a language has no word size to choose by: enable C or CXX \
(project(... LANGUAGES C), or enable_language(C)) before find_package(VuVezodEduVer)")
  return()
endif()
get_filename_component(_vve_root "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_vve_word_size x64)
else()
  set(_vve_word_size x86)
endif()
include("${_vve_root}/${_vve_word_size}/lib/cmake/VuVezodEduVer/VuVezodEduVerConfig.cmake")
unset(_vve_root)
unset(_vve_word_size)
