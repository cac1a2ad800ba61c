# Run by ctest before the tests of one program (see quelmark_tests): lists the
# program's test cases and registers one ctest entry per test suite, so a suite
# runs in one process while the suites of all programs run in parallel. The
# cases of a suite run shuffled (the seed is printed), so a case that leans on
# what an earlier one left behind fails instead of passing by its place.
# Every suite runs with the home of the build folder (scripts/test_home.py),
# never the person's, and is checked to have left it empty.
# Inputs: TEST_EXECUTABLE, TEST_PREFIX, TEST_TIMEOUT, CTEST_FILE, BUILD_DIR.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  file(WRITE "${CTEST_FILE}" "add_test(${TEST_PREFIX}.listing \"${TEST_EXECUTABLE}\" --gtest_list_tests)\n")
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
# Caches go beside the home, not into it: what the font library keeps of
# the system's fonts is no test's doing.
set(home "${BUILD_DIR}/test-home")
set(environment "HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${BUILD_DIR}/test-cache")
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
      "set_tests_properties([=[${TEST_PREFIX}.${suite}]=] PROPERTIES TIMEOUT ${TEST_TIMEOUT}\n"
      "  ENVIRONMENT [=[${environment}]=] FIXTURES_REQUIRED test_home)\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
