# The version check of the word size's package (see
# VuVezodEduVerWordSizeConfig.cmake); unsuitable when the tree holds no DLL
# of the asking project's word size.
get_filename_component(_vve_root "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_vve_version_file "${_vve_root}/x64/lib/cmake/VuVezodEduVer/VuVezodEduVerConfigVersion.cmake")
else()
  set(_vve_version_file "${_vve_root}/x86/lib/cmake/VuVezodEduVer/VuVezodEduVerConfigVersion.cmake")
endif()
if(EXISTS "${_vve_version_file}")
  include("${_vve_version_file}")
else()
  set(PACKAGE_VERSION "unknown")
  set(PACKAGE_VERSION_UNSUITABLE TRUE)
endif()
unset(_vve_root)
unset(_vve_version_file)
