# The DXF benchmark times the reader behind the library's public headers
# and runs the same file through dxflib's parser.
target_include_directories(dxf_bench PRIVATE ${PROJECT_SOURCE_DIR}/cnc/src)
target_link_libraries(dxf_bench PRIVATE dxflib)
target_link_libraries(dxf_bench PRIVATE test_support)
# The files it makes for block references and bulges are the test suite's.
target_include_directories(dxf_bench PRIVATE ${PROJECT_SOURCE_DIR}/cnc/tests)
# The clean-up the document's import runs is the shell's.
target_link_libraries(dxf_bench PRIVATE shell)
