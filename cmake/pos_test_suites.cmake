# Read by CTest, not by the build: each test program's include file (written
# by pos_add_test) calls pos_register_test_suites() when CTest reads the
# tests of its folder.
#
# A test program is registered as one CTest entry per GoogleTest suite, named
# after the suite, that runs the suite's tests in one process
# (--gtest_filter=<suite>.*). Starting a test program costs about as much as
# a short test: one process per test spent more time starting programs than
# running most of their tests.
#
# MORQUENT_CTEST_EACH_TEST=1 in CTest's environment registers one entry per
# test instead (named <suite>.<test>), as a run that wants each test in a
# process of its own, or one test alone, asks for:
#   MORQUENT_CTEST_EACH_TEST=1 ctest -R '^SignInFlowTest\.ARememberedUser'
#
# The program's list of tests is read once per build of the program
# (--gtest_list_tests) and kept beside it in <program>_suites.cmake.

# Arguments:
#   PROGRAM <path>        the test program
#   NAME <target>         its target, the label of every entry
#   WORKING_DIRECTORY <d> where its tests run
#   LISTING <file>        where its list of tests is kept
#   TIMEOUT <seconds>     what one test may take; a suite's entry may take
#                         that for each of its tests, and the program itself
#                         stops a test that takes longer (test_main.cpp)
#   LIST_TIMEOUT <s>      what listing the tests may take
#   ENVIRONMENT <var=value>...
function(pos_register_test_suites)
  cmake_parse_arguments(ARG "" "PROGRAM;NAME;WORKING_DIRECTORY;LISTING;TIMEOUT;LIST_TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(NOT EXISTS "${ARG_PROGRAM}")
    # Not built yet: one entry that fails and names it.
    add_test("${ARG_NAME}_NOT_BUILT" "${ARG_NAME}_NOT_BUILT")
    return()
  endif()
  if(NOT EXISTS "${ARG_LISTING}"
     OR NOT "${ARG_LISTING}" IS_NEWER_THAN "${ARG_PROGRAM}"
     OR NOT "${ARG_LISTING}" IS_NEWER_THAN "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
     OR NOT "${ARG_LISTING}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    _pos_list_test_suites()
  endif()
  # Sets pos_suites (<suite>:<tests that run>, in the
  # program's order) and pos_tests (<suite>.<test> of every test that runs).
  include("${ARG_LISTING}")

  list(APPEND ARG_ENVIRONMENT "MORQUENT_TEST_TIMEOUT=${ARG_TIMEOUT}")
  if("$ENV{MORQUENT_CTEST_EACH_TEST}")
    foreach(test IN LISTS pos_tests)
      _pos_add_test_entry("${test}" "${test}" 1)
    endforeach()
    return()
  endif()
  foreach(entry IN LISTS pos_suites)
    string(REPLACE ":" ";" fields "${entry}")
    list(GET fields 0 suite)
    list(GET fields 1 running)
    if(running EQUAL 0)
      # Only disabled tests: listed as disabled, as CTest lists such a test.
      add_test("${suite}" "${ARG_PROGRAM}" "--gtest_filter=${suite}.*")
      set_tests_properties("${suite}" PROPERTIES DISABLED TRUE LABELS "${ARG_NAME}")
    else()
      _pos_add_test_entry("${suite}" "${suite}.*" ${running})
    endif()
  endforeach()
endfunction()

# One entry that runs the tests matching <filter>, <count> of them. Two
# programs may have suites of one name: the second one's entry is named
# "<suite> (<program>)", so that neither hides the other.
function(_pos_add_test_entry name filter count)
  get_property(taken GLOBAL PROPERTY "POS_CTEST_ENTRY_${name}" SET)
  if(taken)
    set(name "${name} (${ARG_NAME})")
  endif()
  set_property(GLOBAL PROPERTY "POS_CTEST_ENTRY_${name}" TRUE)
  math(EXPR timeout "${ARG_TIMEOUT} * ${count}")
  add_test("${name}" "${ARG_PROGRAM}" "--gtest_filter=${filter}")
  # A run whose every test skipped itself is a skipped entry; test_main.cpp
  # prints the line only then, so a suite with one test skipped among others
  # that ran (or failed) is not taken for a skipped one.
  set_tests_properties("${name}" PROPERTIES
    ENVIRONMENT "${ARG_ENVIRONMENT}"
    TIMEOUT ${timeout}
    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
    LABELS "${ARG_NAME}"
    SKIP_REGULAR_EXPRESSION "\\[ ALL SKIPPED \\]")
endfunction()

# Runs the program's --gtest_list_tests and writes what it lists to LISTING.
function(_pos_list_test_suites)
  execute_process(
    COMMAND "${ARG_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
    TIMEOUT ${ARG_LIST_TIMEOUT}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${ARG_PROGRAM} failed (${result}):\n${output}\n${errors}")
  endif()

  # gtest lists a suite as "<suite>." and each of its tests below it as
  # "  <test>"; a parameterised or typed one adds "  # <its parameter>". The
  # names are identifiers with '/' and digits; the comments can hold any
  # text, so they go before the output is split into lines, and so do the
  # characters CMake's lists treat specially on lines that are not names.
  string(REGEX REPLACE "  +#[^\n]*" "" output "${output}")
  string(REGEX REPLACE "[][;\\\\]" "" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(suites "")
  set(tests "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
      _pos_close_suite()
      set(suite "${CMAKE_MATCH_1}")
      set(running 0)
    elseif(NOT suite STREQUAL "" AND line MATCHES "^  ([A-Za-z_][A-Za-z0-9_/]*)$")
      set(test "${CMAKE_MATCH_1}")
      # gtest leaves out a DISABLED_ test, or every test of a DISABLED_
      # suite, unless it is asked to run them.
      if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_|/DISABLED_")
        math(EXPR running "${running} + 1")
        list(APPEND tests "${suite}.${test}")
      endif()
    endif()
  endforeach()
  _pos_close_suite()
  if(NOT suites)
    message(FATAL_ERROR "${ARG_PROGRAM} lists no test:\n${output}")
  endif()
  file(WRITE "${ARG_LISTING}" "# Written by CTest from ${ARG_NAME} --gtest_list_tests; do not edit.
set(pos_suites \"${suites}\")
set(pos_tests \"${tests}\")
")
endfunction()

macro(_pos_close_suite)
  if(NOT suite STREQUAL "")
    list(APPEND suites "${suite}:${running}")
  endif()
endmacro()
