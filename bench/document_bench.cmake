# The document benchmark runs the drawing view of the program.
target_link_libraries(document_bench PRIVATE view)
