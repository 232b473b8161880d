# The VuVezodEduVer package of a Windows install tree that holds both DLLs,
# in x86/ and x64/ beside one include/: loads the package of the word size
# of the project that asks (CMAKE_SIZEOF_VOID_P).
get_filename_component(_vve_root "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_vve_word_size x64)
else()
  set(_vve_word_size x86)
endif()
include("${_vve_root}/${_vve_word_size}/lib/cmake/VuVezodEduVer/VuVezodEduVerConfig.cmake")
unset(_vve_root)
unset(_vve_word_size)
