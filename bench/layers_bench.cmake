# The layer benchmark runs the layer list pane over the program's resources.
target_link_libraries(layers_bench PRIVATE layers)
target_compile_definitions(layers_bench PRIVATE QUELMARK_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
# The regrouping benchmarks run the drawing view.
target_link_libraries(layers_bench PRIVATE view)
