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
  add_library(${name} ${kind})
  quelmark_unity_sources(${name} ${CMAKE_CURRENT_SOURCE_DIR}/src ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
  quelmark_header_check(${name} ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# quelmark_unity_sources(<target> <root> <sources>...): the sources, all below
# <root> (a folder on the target's include path), compiled in batches of
# CMAKE_UNITY_BUILD_BATCH_SIZE: each batch a generated file that includes its
# sources by their path below <root>. CMake's own batches name the sources by
# absolute path, so two checkouts' batches differ and the compiler cache
# cannot serve one checkout's objects to the other without preprocessing.
function(quelmark_unity_sources target root)
  set(srcs ${ARGN})
  if(NOT QUELMARK_UNITY)
    target_sources(${target} PRIVATE ${srcs})
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  # Listed for the editors; compiled through the batches.
  set_source_files_properties(${srcs} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${srcs})
  set(batch 0)
  set(count 0)
  set(content "")
  list(LENGTH srcs left)
  foreach(src ${srcs})
    file(RELATIVE_PATH rel ${root} ${src})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR left "${left} - 1")
    if(count EQUAL CMAKE_UNITY_BUILD_BATCH_SIZE OR left EQUAL 0)
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/unity_${batch}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${content}")
      target_sources(${target} PRIVATE ${unit})
      math(EXPR batch "${batch} + 1")
      set(count 0)
      set(content "")
    endif()
  endforeach()
endfunction()

# quelmark_header_check(<library> <folder>): each header of the library, public
# (<folder>/include) and private (<folder>/src), compiled alone in a
# translation unit of its own, so that a header leaning on what an earlier
# include or a unity batch happened to bring fails the build. Built with the
# tests; the sanitizer build leaves it to the release build, and
# QUELMARK_HEADER_CHECK=OFF leaves it out (see scripts/test.sh).
function(quelmark_header_check name folder)
  if(NOT QUELMARK_BUILD_TESTS OR NOT QUELMARK_HEADER_CHECK OR QUELMARK_SANITIZE)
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
# registers one ctest entry per test suite. Fixtures are found through
# QUELMARK_TEST_DATA (the folder's tests/data, see quelmark_test_path).
function(quelmark_tests name)
  if(NOT QUELMARK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests)
  quelmark_unity_sources(${name}_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests ${srcs})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
                                                   ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name}_tests PRIVATE ${ARG_LINKS} test_support GTest::gtest GTest::gmock
                                            GTest::gtest_main)
  target_compile_options(${name}_tests PRIVATE -include test_support/build_paths.h)
  quelmark_test_path(${name}_tests QUELMARK_TEST_DATA ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  if(QUELMARK_SANITIZE)
    # The checks run in the libraries, which stay at -O1 with both
    # sanitizers; the test programs' own code is thin, and optimising it
    # under the sanitizers nearly doubles their compile time. It keeps the
    # address checks (a fixture's buffer overrun still stops the run); the
    # arithmetic checks, which cost a third of its compile at -O0, stay with
    # the libraries, where the arithmetic is.
    target_compile_options(${name}_tests PRIVATE -O0 -fno-sanitize=undefined)
  else()
    # The release suite checks the libraries as they ship, at -O2; the test
    # programs' own code (case tables, expectations, fakes) gains little
    # speed from it and compiles in about half the time at -Og.
    target_compile_options(${name}_tests PRIVATE $<$<CONFIG:Release>:-Og>)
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
    "  \"-DBUILD_DIR=${CMAKE_BINARY_DIR}\"\n"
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

# quelmark_test_path(<target> <NAME> <value>): the test program <target> reads
# <value> (a path; generator expressions allowed) as NAME, one of the names
# tools/test_support/include/test_support/build_paths.h declares. The value
# goes into a generated source of the program, not onto its compile lines:
# those stay the same in every checkout, so one checkout's compiler cache
# serves another (a path of the checkout in a -D never matches).
function(quelmark_test_path target name value)
  string(TOLOWER ${name} symbol)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths/${symbol}.cpp)
  file(GENERATE OUTPUT ${src} CONTENT
    "#include \"test_support/build_paths.h\"\nconst char ${symbol}[] = \"${value}\";\n")
  target_sources(${target} PRIVATE ${src})
endfunction()
