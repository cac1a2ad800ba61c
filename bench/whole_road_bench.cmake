# The whole road drives the program's document on a bare view, orders with
# path preparation, builds with the job stream and parses with dxflib beside.
target_link_libraries(whole_road_bench PRIVATE shell jobstream pathprep dxflib)
