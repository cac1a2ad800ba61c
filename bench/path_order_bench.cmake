# The processing-order benchmark drives the path-order builder of path
# preparation.
target_link_libraries(path_order_bench PRIVATE pathprep)
