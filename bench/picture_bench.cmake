# The refused-JPEG figure runs each decode in a forked child for its peak.
target_link_libraries(picture_bench PRIVATE test_support)
