# The preview renderers and worker live in the program's shell.
target_link_libraries(preview_bench PRIVATE shell)
