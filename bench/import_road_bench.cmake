# The import road benchmark drives the program's document on a bare view.
target_link_libraries(import_road_bench PRIVATE shell)
