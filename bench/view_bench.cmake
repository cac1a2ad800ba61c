# The view benchmark runs the drawing view of the program.
target_link_libraries(view_bench PRIVATE view)
