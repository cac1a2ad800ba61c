# Helpers shared by every deliverable folder. A folder lays out its code as
#   include/<name>/*.h   public headers
#   src/**/*.cpp         implementation
#   tests/**/*.cpp       GoogleTest suites (one test program per deliverable)
# Sources are globbed so that parallel work in one folder never fights over
# the CMakeLists.

# quelmark_library(<name> STATIC|SHARED [LINKS libs...])
function(quelmark_library name kind)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${name} ${kind} ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
endfunction()

# quelmark_tests(<name> [LINKS libs...]): builds <name>_tests from tests/ and
# registers every test case with ctest. Fixtures are found through the
# QUELMARK_TEST_DATA definition (the folder's tests/data).
function(quelmark_tests name)
  if(NOT QUELMARK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
                                                   ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name}_tests PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE
    QUELMARK_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # GCC 12 reports false string-copy overflows when optimising test bodies that
  # build std::string values inline (fixed in GCC 13); the libraries keep them on.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name}_tests PRIVATE -Wno-stringop-overflow -Wno-array-bounds -Wno-restrict)
  endif()
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
endfunction()
