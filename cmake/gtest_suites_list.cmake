# Run after a test program is built: asks it for its suites and writes one CTest test for each,
# with its count of cases as the test's cost, so that CTest starts the longest suites first; the
# suites named in CASE_BY_CASE get one test a case, started before every suite.
# A script of its own (cmake -P): it takes the project's policies here.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${TEST_WORKING_DIR}"
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE result
                TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

# A listing is "Suite." lines, each followed by "  Case" lines; parameterised ones add "  # …".
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_${suite}" 0)
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    math(EXPR "cases_${suite}" "${cases_${suite}} + 1")
    list(APPEND "names_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

string(REPLACE "," ";" CASE_BY_CASE "${CASE_BY_CASE}")
set(script "set(${TEST_TARGET}_SUITES \"\")\n")
foreach(suite IN LISTS suites)
  if(suite MATCHES "^DISABLED_")
    continue()
  endif()
  if(suite IN_LIST CASE_BY_CASE)
    foreach(case IN LISTS "names_${suite}")
      if(case MATCHES "^DISABLED_")
        continue()
      endif()
      set(test "${suite}.${case}")
      string(APPEND script
             "add_test([==[${test}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${test}]==])\n"
             "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
             " COST 1000)\n"
             "list(APPEND ${TEST_TARGET}_SUITES [==[${test}]==])\n")
    endforeach()
    continue()
  endif()
  string(APPEND script
         "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
         "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
         " COST ${cases_${suite}})\n"
         "list(APPEND ${TEST_TARGET}_SUITES [==[${suite}]==])\n")
endforeach()
file(WRITE "${SUITES_FILE}" "${script}")
