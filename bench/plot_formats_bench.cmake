# The PDF-based Illustrator benchmark deflates its private data with zlib;
# the DST one encodes its stitches with the test suite's encoder.
find_package(ZLIB REQUIRED)
target_link_libraries(plot_formats_bench PRIVATE ZLIB::ZLIB)
target_include_directories(plot_formats_bench PRIVATE ${PROJECT_SOURCE_DIR}/cnc/tests)
