# Tests that use the real named objects, registered outside GoogleTest
# (which gives each case a directory of its own from its main):
#   natively, each gets an object directory of its own through
#   VUVEZODEDUVER_OBJECT_DIR, below build/object-dirs, so they run in
#   parallel and never meet another application's objects;
#   under Wine, where every process of one prefix shares the wineserver's
#   named objects, they take the ctest resource lock "named_objects", so
#   that no two run at once.
set(VVE_OBJECT_DIRS ${CMAKE_BINARY_DIR}/object-dirs)
if(NOT CMAKE_CROSSCOMPILING)
  file(MAKE_DIRECTORY ${VVE_OBJECT_DIRS})
endif()

function(vve_uses_named_objects)
  foreach(test IN LISTS ARGN)
    if(CMAKE_CROSSCOMPILING)
      set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK named_objects)
    else()
      set_property(TEST ${test} APPEND PROPERTY
        ENVIRONMENT VUVEZODEDUVER_OBJECT_DIR=${VVE_OBJECT_DIRS}/${test})
    endif()
  endforeach()
endfunction()
