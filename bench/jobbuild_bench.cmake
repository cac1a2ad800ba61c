target_link_libraries(jobbuild_bench PRIVATE jobstream)
# The ordering half puts the drawing in cutting order with path preparation.
target_link_libraries(jobbuild_bench PRIVATE pathprep)
