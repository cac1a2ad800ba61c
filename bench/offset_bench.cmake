# The offset benchmark runs the same inputs through GEOS (C API) and Clipper.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OFFSET_BENCH_REFERENCES REQUIRED IMPORTED_TARGET geos polyclipping)
target_link_libraries(offset_bench PRIVATE PkgConfig::OFFSET_BENCH_REFERENCES)
