# The version check of the word size's package (see
# VuVezodEduVerWordSizeConfig.cmake); unsuitable when the tree holds no DLL
# of the asking project's word size. A project without a word size gets the
# version of either, and the package then tells it to enable a language.
get_filename_component(_vve_root "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
set(_vve_word_sizes x86 x64)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_vve_word_sizes x64)
elseif(CMAKE_SIZEOF_VOID_P)
  set(_vve_word_sizes x86)
endif()
set(PACKAGE_VERSION "unknown")
set(PACKAGE_VERSION_UNSUITABLE TRUE)
foreach(_vve_word_size IN LISTS _vve_word_sizes)
  set(_vve_version_file
    "${_vve_root}/${_vve_word_size}/lib/cmake/VuVezodEduVer/VuVezodEduVerConfigVersion.cmake")
  if(EXISTS "${_vve_version_file}")
    unset(PACKAGE_VERSION_UNSUITABLE)
    include("${_vve_version_file}")
    break()
  endif()
endforeach()
unset(_vve_root)
unset(_vve_word_sizes)
unset(_vve_word_size)
unset(_vve_version_file)
