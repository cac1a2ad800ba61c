# The job file benchmark measures the heap an open holds with the test
# programs' heap meter (its own operator new).
target_sources(job_file_bench PRIVATE ${PROJECT_SOURCE_DIR}/cnc/tests/heap_peak.cpp)
target_include_directories(job_file_bench PRIVATE ${PROJECT_SOURCE_DIR}/cnc/tests)
