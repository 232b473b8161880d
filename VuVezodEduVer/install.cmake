# Installing the library: the shared library with its soname links (on
# Windows: the stripped DLL with its debug file and its PDB, the .def, the GNU
# and the MSVC import libraries), the public headers (C++, C, the version, vve.hpp), a CMake package (VuVezodEduVer::VuVezodEduVer, with a
# version file) and a pkg-config file. The internal static libraries are
# linked into the shared library privately and are not installed.
# Included at the end of VuVezodEduVer/CMakeLists.txt.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VVE_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VuVezodEduVer)

install(TARGETS VuVezodEduVer EXPORT VuVezodEduVerTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
    NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/include/VuVezodEduVer.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/VuVezodEduVer_c.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/vve.hpp
  ${VVE_GENERATED_INCLUDE}/VuVezodEduVer_version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
if(WIN32 AND CMAKE_INSTALL_LIBDIR MATCHES "^(x86|x64)/lib$")
  # One tree for both word sizes: the package at the usual place loads the
  # one of the asking project's word size.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/VuVezodEduVerWordSizeConfig.cmake
    DESTINATION lib/cmake/VuVezodEduVer RENAME VuVezodEduVerConfig.cmake
    COMPONENT Development)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/VuVezodEduVerWordSizeConfigVersion.cmake
    DESTINATION lib/cmake/VuVezodEduVer RENAME VuVezodEduVerConfigVersion.cmake
    COMPONENT Development)
endif()
if(WIN32)
  install(FILES $<TARGET_FILE:VuVezodEduVer>.debug
    $<TARGET_FILE_DIR:VuVezodEduVer>/VuVezodEduVer.pdb
    DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Development)
  install(FILES ${VVE_DEF} ${VVE_MSVC_IMPORT_LIBRARY}
    DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
endif()

install(EXPORT VuVezodEduVerTargets
  NAMESPACE VuVezodEduVer::
  DESTINATION ${VVE_CMAKE_PACKAGE_DIR}
  COMPONENT Development)
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/VuVezodEduVerConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/VuVezodEduVerConfig.cmake
  INSTALL_DESTINATION ${VVE_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/VuVezodEduVerConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/VuVezodEduVerConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/VuVezodEduVerConfigVersion.cmake
  DESTINATION ${VVE_CMAKE_PACKAGE_DIR} COMPONENT Development)

# pkg-config: written at install time, so that the paths in it follow the
# prefix given to `cmake --install --prefix` (DESTDIR excluded).
# Stage one (now): everything but the prefix, which stays a placeholder.
set(VVE_PC_PREFIX "@VVE_PC_PREFIX@")
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(VVE_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(VVE_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/VuVezodEduVer.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/VuVezodEduVer.pc.in.configured @ONLY)
# Stage two (at install time): the prefix.
install(CODE "
  set(VVE_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_CURRENT_BINARY_DIR}/VuVezodEduVer.pc.in.configured\"
    \"${CMAKE_CURRENT_BINARY_DIR}/VuVezodEduVer.pc\" @ONLY)
  " COMPONENT Development)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VuVezodEduVer.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)

# Installs into a prefix under the build tree and builds a separate project
# against it, through find_package and through pkg-config.
if(VVE_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME install.consumer
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/consumer/run_install_test.sh
      ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/install-test $<CONFIG>
      ${CMAKE_CXX_COMPILER} ${CMAKE_C_COMPILER})
  set_tests_properties(install.consumer PROPERTIES
    LABELS install
    TIMEOUT 300)
  vve_uses_named_objects(install.consumer)

  # The examples of README.md and docs/ marked runnable, pasted as written
  # into a copy of the source.
  add_test(NAME readme.install_recipes
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/readme/run_install_recipes.sh
      ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/readme-recipes)
  set_tests_properties(readme.install_recipes PROPERTIES
    LABELS install
    TIMEOUT 600)
  vve_uses_named_objects(readme.install_recipes)
endif()
