# The smoothing benchmark runs the view library's smoothing and notches.
target_link_libraries(smooth_bench PRIVATE view)
