# The setup code carries the window layer statically (setup/CMakeLists.txt),
# so the benchmark links it alone, without the shared suite libraries.
set_property(TARGET setup_bench PROPERTY LINK_LIBRARIES setup benchmark::benchmark benchmark::benchmark_main)
