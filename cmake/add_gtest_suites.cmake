# Run by ctest before the tests of one program (see quelmark_tests): lists the
# program's test cases and registers one ctest entry per test suite, so a suite
# runs in one process while the suites of all programs run in parallel. The
# cases of a suite run shuffled (the seed is printed), so a case that leans on
# what an earlier one left behind fails instead of passing by its place.
# Inputs: TEST_EXECUTABLE, TEST_PREFIX, TEST_TIMEOUT, CTEST_FILE.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  file(WRITE "${CTEST_FILE}" "add_test(${TEST_PREFIX}.listing \"${TEST_EXECUTABLE}\" --gtest_list_tests)\n")
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # Suite lines start in column one and end with a dot (before any comment).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_" OR suite MATCHES "/DISABLED_")
      continue()
    endif()
    string(APPEND script
      "add_test([=[${TEST_PREFIX}.${suite}]=] \"${TEST_EXECUTABLE}\" [=[--gtest_filter=${suite}.*]=] --gtest_shuffle)\n"
      "set_tests_properties([=[${TEST_PREFIX}.${suite}]=] PROPERTIES TIMEOUT ${TEST_TIMEOUT})\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
