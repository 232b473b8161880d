# What every build stamps into what it ships, and what makes two builds of one
# commit byte-identical wherever they are built. Included after project(),
# whose version is the only place the version is written.

# The build number: the commit's count of ancestors, which grows with every
# commit and is the same for every build of it. A source tarball carries it
# in BUILD_NUMBER (scripts/package.sh); elsewhere it is 0.
set(VVE_BUILD_NUMBER 0)
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE vve_count OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE vve_git_status ERROR_QUIET)
  if(vve_git_status EQUAL 0)
    set(VVE_BUILD_NUMBER ${vve_count})
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE vve_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE)
    # A new commit configures again (HEAD's log grows with each one).
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE vve_git_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(EXISTS ${vve_git_dir}/logs/HEAD)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vve_git_dir}/logs/HEAD)
    endif()
  endif()
elseif(EXISTS ${PROJECT_SOURCE_DIR}/BUILD_NUMBER)
  file(STRINGS ${PROJECT_SOURCE_DIR}/BUILD_NUMBER VVE_BUILD_NUMBER LIMIT_COUNT 1)
endif()
# The time that tools which stamp one use (objcopy's PE header, the
# packages' files): the caller's SOURCE_DATE_EPOCH, else the commit's time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(VVE_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(DEFINED vve_commit_time)
  set(VVE_SOURCE_DATE_EPOCH ${vve_commit_time})
else()
  set(VVE_SOURCE_DATE_EPOCH 0)
endif()
set(VVE_COMPANY "RoRovoviza")
set(VVE_COPYRIGHT "Copyright (C) 2026 RoRovoviza. All rights reserved.")

# Paths in debug information and in __FILE__ name the source as installed
# under /usr/src, not the directories of this build.
set(VVE_SOURCE_PATH /usr/src/VuVezodEduVer-${PROJECT_VERSION})
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=${VVE_SOURCE_PATH}
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=${VVE_SOURCE_PATH}/build)
if(WIN32)
  # The PE header's and the export directory's link time stay zero.
  add_link_options(-Wl,--no-insert-timestamp)
endif()
