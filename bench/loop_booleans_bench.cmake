# The loop boolean benchmark runs the same inputs through GEOS (C API) and Clipper.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LOOP_BENCH_REFERENCES REQUIRED IMPORTED_TARGET geos polyclipping)
target_link_libraries(loop_booleans_bench PRIVATE PkgConfig::LOOP_BENCH_REFERENCES)
