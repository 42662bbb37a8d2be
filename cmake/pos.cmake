# Project functions: every folder declares its target in one call, so the
# dependency graph reads straight from the folder's CMakeLists.txt.

set(POS_SOURCE_ROOT "${PROJECT_SOURCE_DIR}/src")

# Seconds a test may run before CTest stops it. The sanitizer build runs
# several times slower and raises it.
set(POS_TEST_TIMEOUT 120 CACHE STRING "Seconds one test may run")

function(_pos_common_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS_WARNINGS)
endfunction()

# pos_add_library(<name> [DEPENDS <targets>...] [PRIVATE_DEPENDS <targets>...]
#                 SOURCES <files>... [PRIVATE_HEADERS <headers>...])
# DEPENDS: what the library's headers show; its users see these too (PUBLIC).
# PRIVATE_DEPENDS: used by the library's own sources only, its headers do not
# show it; its compile flags then stay out of every library above this one,
# and its headers out of reach of the library's users (PRIVATE).
# SOURCES: the library's public headers and its sources.
# PRIVATE_HEADERS: headers only the library's own files include.
# The layering check (tests/build) holds the code to these: a header that
# shows a private dependency, or a user that includes what its library keeps
# private, fails it.
function(pos_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS;SOURCES;PRIVATE_HEADERS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES} ${ARG_PRIVATE_HEADERS})
  target_include_directories(${name} PUBLIC "${POS_SOURCE_ROOT}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPENDS})
  _pos_common_options(${name})
endfunction()

# pos_add_executable(<name> [DEPENDS ...] SOURCES ...)
function(pos_add_executable name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${POS_SOURCE_ROOT}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  _pos_common_options(${name})
endfunction()

# pos_add_test(<name> [SCREEN <w>x<h>] [DEPENDS ...] SOURCES ...): one GoogleTest
# binary with the shared test main; each TEST becomes its own CTest entry.
# SCREEN gives the headless platform one screen of that size.
function(pos_add_test name)
  cmake_parse_arguments(ARG "" "SCREEN" "DEPENDS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${POS_SOURCE_ROOT}" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE test_main ${ARG_DEPENDS})
  target_compile_options(${name} PRIVATE -include "${PROJECT_SOURCE_DIR}/tests/test_support/qt_print.h")
  _pos_common_options(${name})
  # One variable only: gtest_discover_tests splits a list value into separate
  # properties, so a second variable would be lost. A screen size makes the
  # test main run headless on that screen.
  if(ARG_SCREEN)
    set(environment "MORQUENT_TEST_SCREEN=${ARG_SCREEN}")
  else()
    set(environment "QT_QPA_PLATFORM=offscreen")
  endif()
  # Listing a binary's tests can take a while on a busy machine.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${POS_TEST_TIMEOUT})
endfunction()

# pos_add_test_library(<name> [DEPENDS ...] SOURCES ...): shared test code
# (fixtures, fakes) that several test binaries link; sees both source trees.
function(pos_add_test_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${POS_SOURCE_ROOT}" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PUBLIC GTest::gtest Qt6::Test ${ARG_DEPENDS})
  _pos_common_options(${name})
endfunction()

# pos_add_benchmark(<name> [DEPENDS ...] SOURCES ...)
function(pos_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${POS_SOURCE_ROOT}" "${PROJECT_SOURCE_DIR}/bench")
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPENDS})
  _pos_common_options(${name})
endfunction()

# Adds every direct sub-folder of <dir> that has a CMakeLists.txt, in name order.
function(pos_add_subfolders dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${dir}" "${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${dir}/${child}" AND EXISTS "${dir}/${child}/CMakeLists.txt")
      add_subdirectory("${dir}/${child}")
    endif()
  endforeach()
endfunction()
