# The NURBS benchmark runs the same curves through SISL.
find_path(SISL_INCLUDE_DIR sisl.h REQUIRED)
find_library(SISL_LIBRARY NAMES libsisl.a sisl REQUIRED)
target_include_directories(nurbs_bench SYSTEM PRIVATE ${SISL_INCLUDE_DIR})
target_link_libraries(nurbs_bench PRIVATE ${SISL_LIBRARY} m)
