# The job file benchmark measures the heap an open holds with the test
# programs' heap meter (its own operator new).
target_sources(job_file_bench PRIVATE ${PROJECT_SOURCE_DIR}/cnc/tests/heap_peak.cpp)
target_include_directories(job_file_bench PRIVATE ${PROJECT_SOURCE_DIR}/cnc/tests)
# The crafted files that cost an open the most work are made by the test
# programs' builders, and their work counted by the reader itself.
target_sources(job_file_bench PRIVATE ${PROJECT_SOURCE_DIR}/cnc/tests/crafted_job_files.cpp
                                      ${PROJECT_SOURCE_DIR}/cnc/tests/old_job_writer.cpp)
target_include_directories(job_file_bench PRIVATE ${PROJECT_SOURCE_DIR}/cnc/src)
