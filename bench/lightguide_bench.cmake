# The light-guide-plate benchmark runs the placement, the preview and the
# dot import of its library.
target_link_libraries(lightguide_bench PRIVATE lightguide)
