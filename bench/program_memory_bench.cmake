# The program's roads run on the drawing view, each step in a child of the
# test support's, with the drawings of the DXF tests.
target_link_libraries(program_memory_bench PRIVATE view test_support)
target_include_directories(program_memory_bench PRIVATE ${PROJECT_SOURCE_DIR}/cnc/tests)
