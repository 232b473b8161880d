# Removes what the last `cmake --install` of a build tree put in place, as
# the install_manifest.txt it wrote there lists, and then the directories of
# this package's own name that are left empty; nothing else.
#   cmake -DVVE_MANIFEST=BUILD_DIR/install_manifest.txt -P Uninstall.cmake
if(NOT EXISTS "${VVE_MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: ${VVE_MANIFEST} is missing "
                      "(cmake --install writes it)")
endif()
file(STRINGS "${VVE_MANIFEST}" installed)
set(own_directories "")
foreach(file IN LISTS installed)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    message(STATUS "Removed: ${file}")
  endif()
  get_filename_component(directory "${file}" DIRECTORY)
  while(directory MATCHES "VuVezodEduVer[^/]*$")
    list(APPEND own_directories "${directory}")
    get_filename_component(directory "${directory}" DIRECTORY)
  endwhile()
endforeach()
# Deepest first, so that a parent is empty once its children are gone.
list(REMOVE_DUPLICATES own_directories)
list(SORT own_directories ORDER DESCENDING)
foreach(directory IN LISTS own_directories)
  file(GLOB left "${directory}/*")
  if(IS_DIRECTORY "${directory}" AND NOT left)
    file(REMOVE_RECURSE "${directory}")
    message(STATUS "Removed: ${directory}/")
  endif()
endforeach()
