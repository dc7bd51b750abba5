# Registers a GoogleTest program with CTest as one test per suite rather than one per case: every
# process start of a sanitized Qt test program costs about a second of CPU before its first case,
# so a suite's cases share one start. A failing case is still named in the suite's output.
set(MORVANE_GTEST_SUITES_LISTER "${CMAKE_CURRENT_LIST_DIR}/gtest_suites_list.cmake")

# morvane_add_gtest_suites(<target> [ONE_PROCESS] [CASE_BY_CASE <suite>...] [LABELS <label>...]
#                          [ENVIRONMENT <VAR=value>...])
# After each build of <target> its suites are listed, so a new suite needs no configure run.
# ONE_PROCESS registers the whole program as one test, for a program whose suites share a fixture
# that costs far more to start than a process (a database server of its own). CASE_BY_CASE names
# suites whose cases each run for minutes: each case is a test of its own, started before the
# suites, so that on two cores no such suite is left running alone at the end of the run.
function(morvane_add_gtest_suites target)
  cmake_parse_arguments(arg "ONE_PROCESS" "" "CASE_BY_CASE;LABELS;ENVIRONMENT" ${ARGN})
  # The release run tries the program's code as users get it, fully optimised in the libraries that
  # hold it; a test program's own sources are compiled at -O1, which takes a quarter less time. The
  # sanitized run's libraries and programs are compiled at -Og, where the tests spend their time;
  # a test program's own sources, where little time is spent, at -O0, which compiles quicker.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1> $<$<CONFIG:Debug>:-O0>)
  if(arg_ONE_PROCESS)
    add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    # CTest starts the costliest first, a suite costing its count of cases: the whole program costs
    # more than any suite, so it starts first, where it started last and ran alone for a minute.
    set_tests_properties(${target} PROPERTIES LABELS "${arg_LABELS}" ENVIRONMENT "${arg_ENVIRONMENT}" COST 10000)
    return()
  endif()
  set(listed "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  # Commas between the names: a list's semicolons would split the command's argument.
  string(REPLACE ";" "," case_by_case "${arg_CASE_BY_CASE}")
  set(wrapper "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND "${CMAKE_COMMAND}" "-DTEST_TARGET=${target}" "-DTEST_EXECUTABLE=$<TARGET_FILE:${target}>"
                             "-DTEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" "-DSUITES_FILE=${listed}"
                             "-DCASE_BY_CASE=${case_by_case}"
                             -P "${MORVANE_GTEST_SUITES_LISTER}"
                     BYPRODUCTS "${listed}"
                     VERBATIM)
  # Properties are set here, where the lists are still lists; the listing only names the suites.
  string(REPLACE ";" "\\;" labels "${arg_LABELS}")
  string(REPLACE ";" "\\;" environment "${arg_ENVIRONMENT}")
  file(WRITE "${wrapper}"
       "if(EXISTS \"${listed}\")\n"
       "  include(\"${listed}\")\n"
       "  set_tests_properties(\${${target}_SUITES} PROPERTIES LABELS \"${labels}\" ENVIRONMENT \"${environment}\")\n"
       "else()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${wrapper}")
endfunction()
