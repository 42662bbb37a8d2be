# Project functions: every folder declares its target in one call, so the
# dependency graph reads straight from the folder's CMakeLists.txt.

set(POS_SOURCE_ROOT "${PROJECT_SOURCE_DIR}/src")

# Seconds a test may run before CTest stops it. The sanitizer build runs
# several times slower and raises it.
set(POS_TEST_TIMEOUT 120 CACHE STRING "Seconds one test may run")
# What CTest reads to register each test program's suites.
set(POS_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/pos_test_suites.cmake")

# Test, tool and benchmark programs link with lld where it is installed: it
# links them in about a quarter of the CPU time of the default linker, and a
# hundred of them are linked per build. The shipped program keeps the default
# linker, which packs its relocations (src/CMakeLists.txt).
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" POS_HAS_LLD)

function(_pos_fast_link target)
  if(POS_HAS_LLD)
    target_link_options(${target} PRIVATE "-fuse-ld=lld")
  endif()
endfunction()

# The project's own code builds without a warning, and a new one fails the
# build (-DPOS_WARNINGS_AS_ERRORS=OFF lets a newer compiler's new warnings
# through while they are fixed). Only the project's targets get the flag;
# other projects' headers come in as system headers (-isystem), whose
# warnings stay off. The sanitizer preset leaves it off: GCC's flow analysis
# of instrumented code warns of things that cannot happen.
option(POS_WARNINGS_AS_ERRORS "Fail the build on a warning in the project's own code" ON)

function(_pos_common_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(POS_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS_WARNINGS)
  if(POS_UNITY_BUILD)
    # In a unity unit every source but the first is an included file, so GCC
    # takes a type of a source's anonymous namespace for one of a header's.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Unity build: each target compiles its sources as one unit, so the
# precompiled header is loaded, the project's own headers are read and the
# templates they share are instantiated once per target instead of once per
# source. What a cold build costs is the CPU time of its units, and that falls
# with every source a unit takes in: the libraries' units cost about a fifth
# less in batches of sixteen than in batches of eight or fewer, and the
# thirteen targets that batches of sixteen still split cost 13 % less as one
# unit each (side by side; the largest, the products and the HR module, then
# take about 1.6 GB of memory to compile).
# Helpers of a source's anonymous namespace therefore share a scope with those
# of the other sources of its target: give them names of their own, or one
# shared helper where they are the same. Sources that must stay alone set
# SKIP_UNITY_BUILD_INCLUSION.
option(POS_UNITY_BUILD "Compile each target's sources in batches" ON)
set(POS_UNITY_BATCH_SIZE 0 CACHE STRING "Sources per unity unit (0: a whole target in one)")
if(POS_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${POS_UNITY_BATCH_SIZE})
endif()

# UNITY_BATCH <n> (pos_add_library, pos_add_test, pos_add_test_library): a
# target whose sources must compile in smaller batches. Smaller batches make
# the build dearer (each unit reads the headers and instantiates the templates
# again), so no target in the tree sets one; it is there for a target that
# cannot compile in one scope until its helpers are renamed.
function(_pos_unity_batch target size)
  if(size)
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()

# Release builds compile the project's own code at -O2 in place of the level
# the cache holds (CMake's -O3), the level of CMake's RelWithDebInfo. Side by
# side, an -O1 build's first catalogue download cost 1.055x the CPU and its
# scan to the painted cart row 1.17x the time, for about a fifth less CPU to
# compile the libraries (-O2 costs them about as much as -O3).
# -DPOS_RELEASE_OPTIMIZATION=-O1 builds cheaper, -O3 as CMake would. One level
# serves every unit but the tests': GCC 12 can crash on a unit whose
# precompiled header was built at another level.
set(POS_RELEASE_OPTIMIZATION "-O2" CACHE STRING "Optimisation level of the project's code in release builds")
string(REGEX REPLACE "(^| )-O[0-3s]( |$)" "\\1${POS_RELEASE_OPTIMIZATION}\\2"
  CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

# Precompiled headers: two shared ones, built once per build tree. pos_pch
# (the standard library, Qt Core/Gui/Network/Widgets, QCoro) for every library
# and program; pos_test_pch (that, GoogleTest and the Qt value printers) for
# every test. GCC takes a precompiled header only where the macros it was built
# under are defined alike, so both are built under the macros every target has
# (QT_CORE_LIB, QT_NO_DEBUG in release, -fcoroutines) and hold no header that
# reads a QT_<MODULE>_LIB macro. ccache caches units that use them when its
# sloppiness holds pch_defines,time_macros (scripts/build sets it).
set(POS_TEST_OPTIMIZATION "$<$<NOT:$<CONFIG:Debug>>:-Og>")
option(POS_PRECOMPILED_HEADERS "Compile the common headers once and share them between targets" ON)

function(_pos_make_pch name header)
  add_library(${name} STATIC "${PROJECT_SOURCE_DIR}/cmake/pch/pch_anchor.cpp")
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  target_link_libraries(${name} PRIVATE QCoro6::Core ${ARGN})
  foreach(module IN ITEMS Qt6::Gui Qt6::Widgets Qt6::Network)
    target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_precompile_headers(${name} PRIVATE "${header}")
  _pos_common_options(${name})
endfunction()

if(POS_PRECOMPILED_HEADERS)
  _pos_make_pch(pos_pch "${PROJECT_SOURCE_DIR}/cmake/pch/pos_pch.h")
  _pos_make_pch(pos_test_pch "${PROJECT_SOURCE_DIR}/cmake/pch/pos_test_pch.h" GTest::gtest GTest::gmock)
  target_compile_options(pos_test_pch PRIVATE ${POS_TEST_OPTIMIZATION})
endif()

# pos_use_pch(<target> [TEST]): the target's units start from the shared
# precompiled header (the test one with TEST).
# Each source includes the moc output of its own header (#include "moc_x.cpp"
# at its end), so that the meta-object code is compiled in the source's unit,
# where the headers it needs are read already. The target's moc unit then holds
# only the rare header without a source and needs no precompiled header, whose
# loading alone costs more than such a unit.
function(pos_use_pch target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(NOT POS_PRECOMPILED_HEADERS)
    return()
  endif()
  set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  if(ARG_TEST)
    target_precompile_headers(${target} REUSE_FROM pos_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM pos_pch)
  endif()
endfunction()

# Test code is compiled at -Og outside debug builds: the libraries it tests keep
# the build's own optimisation (above). -O1 costs a test unit about two thirds of what
# -O3 does and -Og about a tenth less again; -O0 costs more than either, since
# nothing is inlined and more code is emitted.
# Every test unit sees the Qt value printers: from the test header when it is
# precompiled (it must come first), else forced in.
function(_pos_test_options target)
  target_compile_options(${target} PRIVATE ${POS_TEST_OPTIMIZATION})
  if(POS_PRECOMPILED_HEADERS)
    pos_use_pch(${target} TEST)
  else()
    target_compile_options(${target} PRIVATE -include "${PROJECT_SOURCE_DIR}/tests/test_support/qt_print.h")
  endif()
endfunction()

# pos_add_library(<name> [FEATURE] [SCHEMA] [UNITY_BATCH <n>] [DEPENDS <targets>...] [PRIVATE_DEPENDS <targets>...]
#                 SOURCES <files>... [PRIVATE_HEADERS <headers>...] [PLUGINS <modules>...])
# DEPENDS: what the library's headers show; its users see these too (PUBLIC).
# PRIVATE_DEPENDS: used by the library's own sources only, its headers do not
# show it; its compile flags then stay out of every library above this one,
# and its headers out of reach of the library's users (PRIVATE).
# SOURCES: the library's public headers and its sources.
# PRIVATE_HEADERS: headers only the library's own files include.
# PLUGINS: the modules (pos_add_plugin) the library loads on first use; they
# are built with it, so every program and test that links it finds them.
# FEATURE (right after the name): the library brings a part of the program and
# defines POS_FEATURE(<name>) (core/feature_registry); the program links it
# and calls that at start-up (pos_write_feature_list).
# MODULE (right after the name): a module the program loads (core/plugins)
# rather than a library others link: it lands beside the program's other
# modules and passes nothing on.
# SCHEMA (right after the name or FEATURE): the library brings a part of the
# local database and defines POS_SCHEMA(<name>) (core/database/schema_parts.h);
# the library that assembles the schema links it and calls that
# (pos_write_schema_list).
# The layering check (tests/build) holds the code to these: a header that
# shows a private dependency, or a user that includes what its library keeps
# private, fails it, and so does a dependency none of whose headers the
# library's own files include; a dependency under DEPENDS that no header of
# the library shows fails its self-test (check_includes.py --suggest-private
# stays empty).
function(pos_add_library name)
  cmake_parse_arguments(ARG "FEATURE;SCHEMA;MODULE" "UNITY_BATCH" "DEPENDS;PRIVATE_DEPENDS;SOURCES;PRIVATE_HEADERS;PLUGINS" ${ARGN})
  if(ARG_MODULE)
    add_library(${name} MODULE ${ARG_SOURCES} ${ARG_PRIVATE_HEADERS})
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${POS_PLUGIN_OUTPUT_DIR}")
  else()
    add_library(${name} STATIC ${ARG_SOURCES} ${ARG_PRIVATE_HEADERS})
  endif()
  _pos_unity_batch(${name} "${ARG_UNITY_BATCH}")
  if(ARG_FEATURE)
    set_property(GLOBAL APPEND PROPERTY POS_FEATURE_LIBRARIES ${name})
  endif()
  if(ARG_SCHEMA)
    set_property(GLOBAL APPEND PROPERTY POS_SCHEMA_LIBRARIES ${name})
  endif()
  if(ARG_PLUGINS)
    add_dependencies(${name} ${ARG_PLUGINS})
  endif()
  target_include_directories(${name} PUBLIC "${POS_SOURCE_ROOT}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPENDS})
  _pos_common_options(${name})
  pos_use_pch(${name})
endfunction()

# Modules loaded on first use (src/core/plugins) land here, where the build
# tree's programs and tests look for them.
set(POS_PLUGIN_OUTPUT_DIR "${PROJECT_BINARY_DIR}/plugins")

# pos_add_plugin(<name> [DEPENDS <targets>...] SOURCES <files>...): a module
# that the program loads the first time a screen needs it, so that the
# toolkit parts it links (DEPENDS) are not loaded at start. It links no
# library of ours (their state would be a second copy): all it shares with
# the program is the backend interface of core/plugins it implements.
function(pos_add_plugin name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${POS_SOURCE_ROOT}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${POS_PLUGIN_OUTPUT_DIR}")
  _pos_common_options(${name})
endfunction()

# pos_add_executable(<name> [SHIPPED] [DEPENDS ...] SOURCES ...)
# SHIPPED: the program users run; the others (tools, test helpers) link with
# the faster linker.
function(pos_add_executable name)
  cmake_parse_arguments(ARG "SHIPPED" "" "DEPENDS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${POS_SOURCE_ROOT}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  _pos_common_options(${name})
  pos_use_pch(${name})
  if(NOT ARG_SHIPPED)
    _pos_fast_link(${name})
  endif()
endfunction()

# pos_add_test(<name> [SCREEN <w>x<h>] [UNITY_BATCH <n>] [DEPENDS ...] SOURCES ...): one GoogleTest
# binary with the shared test main; each of its suites becomes a CTest entry
# that runs the suite's tests in one process (cmake/pos_test_suites.cmake).
# SCREEN gives the headless platform one screen of that size.
function(pos_add_test name)
  cmake_parse_arguments(ARG "" "SCREEN;UNITY_BATCH" "DEPENDS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _pos_unity_batch(${name} "${ARG_UNITY_BATCH}")
  target_include_directories(${name} PRIVATE "${POS_SOURCE_ROOT}" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE test_main ${ARG_DEPENDS})
  _pos_test_options(${name})
  _pos_common_options(${name})
  _pos_fast_link(${name})
  # The screen is the program's own, not only CTest's: run on its own, the
  # program lays its windows out on that screen too (the headless platform's
  # default one is 800x600). A variable the caller set stays as it is.
  if(ARG_SCREEN)
    set(screen_source "${CMAKE_CURRENT_BINARY_DIR}/${name}_screen.cpp")
    file(CONFIGURE OUTPUT "${screen_source}" CONTENT "// Written by the build from the suite's SCREEN; do not edit.
#include <cstdlib>

namespace {
const int posTestScreenAsked = ::setenv(\"MORQUENT_TEST_SCREEN\", \"@ARG_SCREEN@\", 0);
}
" @ONLY)
    target_sources(${name} PRIVATE "${screen_source}")
  endif()
  # A screen size makes the test main run headless on that screen.
  if(ARG_SCREEN)
    set(environment "MORQUENT_TEST_SCREEN=${ARG_SCREEN}")
  else()
    set(environment "QT_QPA_PLATFORM=offscreen")
  endif()
  # CTest reads this file with the folder's tests and registers the
  # program's suites from its list of tests, which it reads again whenever
  # the program was built anew. Listing a binary's tests can take a while on
  # a busy machine.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT "# Written by the build for ${name}; do not edit.
include([==[${POS_TEST_SUITES_SCRIPT}]==])
pos_register_test_suites(
  PROGRAM [==[$<TARGET_FILE:${name}>]==]
  NAME [==[${name}]==]
  WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
  LISTING [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==]
  TIMEOUT ${POS_TEST_TIMEOUT}
  LIST_TIMEOUT 120
  ENVIRONMENT [==[${environment}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# pos_add_test_library(<name> [DEPENDS ...] SOURCES ...): shared test code
# (fixtures, fakes) that several test binaries link; sees both source trees.
function(pos_add_test_library name)
  cmake_parse_arguments(ARG "" "UNITY_BATCH" "DEPENDS;SOURCES" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  _pos_unity_batch(${name} "${ARG_UNITY_BATCH}")
  target_include_directories(${name} PUBLIC "${POS_SOURCE_ROOT}" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PUBLIC GTest::gtest Qt6::Test ${ARG_DEPENDS})
  _pos_common_options(${name})
  _pos_test_options(${name})
endfunction()

# pos_add_benchmark(<name> [DEPENDS ...] SOURCES ...): a benchmark program,
# built by the target "benchmarks" (scripts/bench) and left out of the default
# build unless POS_BENCHMARKS_IN_ALL is on.
function(pos_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY POS_BENCHMARK_PROGRAMS ${name})
  target_include_directories(${name} PRIVATE "${POS_SOURCE_ROOT}" "${PROJECT_SOURCE_DIR}/bench")
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPENDS})
  _pos_common_options(${name})
  pos_use_pch(${name})
  _pos_fast_link(${name})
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

# Writes <file>, the start-up's list of every FEATURE library's
# POS_FEATURE(<name>) call, in the order the libraries were added, and links
# those libraries into <target>. Call it once every folder has been added.
function(pos_write_feature_list target file)
  _pos_write_declared_list(${target} "${file}" POS_FEATURE_LIBRARIES FEATURE POS_FEATURE posFeature_
    "core/feature_registry/feature_registry.h" "registerProgramFeatures(FeatureRegistry& features)" features)
endfunction()

# Writes <file>, the list of every SCHEMA library's POS_SCHEMA(<name>) call
# (collectSchemaParts), and links those libraries into <target>, the library
# that assembles the local database's schema. The parts sort themselves by
# their places, so the order of the list does not matter. Call it once every
# folder has been added.
function(pos_write_schema_list target file)
  _pos_write_declared_list(${target} "${file}" POS_SCHEMA_LIBRARIES SCHEMA POS_SCHEMA posSchema_
    "core/database/schema_parts.h" "collectSchemaParts(SchemaParts& parts)" parts)
endfunction()

# What both lists share: one declaration and one call per library named in the
# global <property>, written into <file>, and the libraries linked into <target>.
function(_pos_write_declared_list target file property kind macro prefix header signature argument)
  get_property(libraries GLOBAL PROPERTY ${property})
  set(declarations "")
  set(calls "")
  foreach(l IN LISTS libraries)
    string(APPEND declarations "${macro}(${l});\n")
    string(APPEND calls "    ${prefix}${l}(${argument});\n")
  endforeach()
  file(CONFIGURE OUTPUT "${file}" CONTENT "// Written by the build from the ${kind} libraries; do not edit.
#include \"${header}\"

@declarations@
void ${signature}
{
@calls@}
" @ONLY)
  target_sources(${target} PRIVATE "${file}")
  target_link_libraries(${target} PRIVATE ${libraries})
endfunction()
