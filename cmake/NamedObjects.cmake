# Tests that use the machine-wide named objects (the real segment and mutex)
# take the ctest resource lock "named_objects", so that one ctest never runs
# two of them at once, and carry the label "named_objects", so that a run
# that cannot give them a private /dev/shm and /run/user leaves them out
# (scripts/isolated-ctest.sh). GoogleTest binaries registered with
# vve_add_gtest(... SERIAL) get both through VVE_NAMED_OBJECTS_PROPERTIES.
set(VVE_NAMED_OBJECTS_PROPERTIES LABELS named_objects RESOURCE_LOCK named_objects)

function(vve_uses_named_objects)
  set_property(TEST ${ARGN} APPEND PROPERTY LABELS named_objects)
  set_property(TEST ${ARGN} APPEND PROPERTY RESOURCE_LOCK named_objects)
endfunction()
