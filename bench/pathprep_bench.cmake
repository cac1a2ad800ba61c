# The path-preparation benchmark runs the nesting through GEOS prepared
# geometries beside the library's own, and reaches the library's containment
# helpers behind its public headers.
target_link_libraries(pathprep_bench PRIVATE pathprep)
target_include_directories(pathprep_bench PRIVATE ${PROJECT_SOURCE_DIR}/quelmark/pathprep/src)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PATHPREP_BENCH_GEOS REQUIRED IMPORTED_TARGET geos)
target_link_libraries(pathprep_bench PRIVATE PkgConfig::PATHPREP_BENCH_GEOS)
