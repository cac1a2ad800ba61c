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
  quelmark_header_check(${name} ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# quelmark_header_check(<library> <folder>): each header of the library, public
# (<folder>/include) and private (<folder>/src), compiled alone in a
# translation unit of its own, so that a header leaning on what an earlier
# include or a unity batch happened to bring fails the build. Built with the
# tests; the sanitizer build leaves it to the release build.
function(quelmark_header_check name folder)
  if(NOT QUELMARK_BUILD_TESTS OR QUELMARK_SANITIZE)
    return()
  endif()
  set(units)
  foreach(part include src)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${folder}/${part} ${folder}/${part}/*.h)
    foreach(header ${headers})
      string(MAKE_C_IDENTIFIER "${part}/${header}" id)
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_headers/${id}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n")
      list(APPEND units ${unit})
    endforeach()
  endforeach()
  if(NOT units)
    return()
  endif()
  add_library(${name}_headers OBJECT ${units})
  set_target_properties(${name}_headers PROPERTIES UNITY_BUILD OFF)
  target_include_directories(${name}_headers PRIVATE ${folder}/src)
  target_link_libraries(${name}_headers PRIVATE ${name})
endfunction()

# quelmark_tests(<name> [LINKS libs...]): builds <name>_tests from tests/ and
# registers one ctest entry per test suite. Fixtures are found through the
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
  target_link_libraries(${name}_tests PRIVATE ${ARG_LINKS} test_support GTest::gtest GTest::gmock
                                            GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE
    QUELMARK_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  if(QUELMARK_SANITIZE)
    # The checks run in the libraries, which stay at -O1; the test programs'
    # own code is thin, and optimising it under the sanitizers nearly doubles
    # their compile time.
    target_compile_options(${name}_tests PRIVATE -O0)
  endif()
  # One ctest entry per test suite, found when ctest starts (the program lists
  # its own cases), so that a suite costs one process, not one per case.
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  file(WRITE "${include_file}.in"
    "execute_process(COMMAND \"${CMAKE_COMMAND}\"\n"
    "  -DTEST_EXECUTABLE=$<TARGET_FILE:${name}_tests>\n"
    "  -DTEST_PREFIX=${name}\n"
    "  -DTEST_TIMEOUT=600\n"
    "  -DCTEST_FILE=${ctest_file}\n"
    "  -P \"${PROJECT_SOURCE_DIR}/cmake/add_gtest_suites.cmake\")\n"
    "include(\"${ctest_file}\")\n")
  file(GENERATE OUTPUT "${include_file}" INPUT "${include_file}.in")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# quelmark_fuzzers(<name> [LINKS libs...]): in a fuzzing build (QUELMARK_FUZZ,
# clang only) every fuzz/<target>_fuzz.cpp of the folder becomes a libFuzzer
# program <target>_fuzz; its seed corpus lives in fuzz/corpus/<target>/.
function(quelmark_fuzzers name)
  if(NOT QUELMARK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  foreach(src ${fuzz_srcs})
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${stem} ${src})
    set_target_properties(${stem} PROPERTIES UNITY_BUILD OFF)
    target_include_directories(${stem} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                                               ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
    target_link_libraries(${stem} PRIVATE ${ARG_LINKS})
    target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()

# quelmark_qt_leak_suppressions(<target>): in the sanitizer build, leaks
# inside Qt and the font libraries it loads are not reported for the Qt test
# program <target> (platform/qt/tests/lsan_qt.supp names those libraries).
function(quelmark_qt_leak_suppressions target)
  if(NOT QUELMARK_SANITIZE OR NOT TARGET ${target})
    return()
  endif()
  file(READ ${PROJECT_SOURCE_DIR}/platform/qt/tests/lsan_qt.supp supp)
  string(REPLACE "\n" "\\n" supp "${supp}")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_lsan_qt_suppressions.cpp)
  file(WRITE ${out} "extern \"C\" const char* __lsan_default_suppressions() { return \"${supp}\"; }\n")
  target_sources(${target} PRIVATE ${out})
endfunction()
