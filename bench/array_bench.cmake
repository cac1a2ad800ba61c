# The array benchmark compares the compaction with a lattice packing built
# from the no-fit polygon through Clipper, and measures the clearance of the
# placed copies with Boost.Geometry (header only).
target_link_libraries(array_bench PRIVATE pathprep)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ARRAY_BENCH_CLIPPER REQUIRED IMPORTED_TARGET polyclipping)
target_link_libraries(array_bench PRIVATE PkgConfig::ARRAY_BENCH_CLIPPER)
# The layout rebuild runs the view's dialog over the program's resources.
target_link_libraries(array_bench PRIVATE view)
target_compile_definitions(array_bench PRIVATE QUELMARK_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
