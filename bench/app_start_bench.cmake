# The start benchmark starts the program and its anchors (a bare Qt main
# window, and a plain Qt window of the program's shape) as processes and
# reads their start times through a Qt generic plugin it loads into them.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(start_anchor ${CMAKE_CURRENT_SOURCE_DIR}/start_anchor.cpp)
target_link_libraries(start_anchor PRIVATE Qt6::Widgets)
set_target_properties(start_anchor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_executable(start_shaped_anchor ${CMAKE_CURRENT_SOURCE_DIR}/start_shaped_anchor.cpp)
target_link_libraries(start_shaped_anchor PRIVATE Qt6::Widgets)
set_target_properties(start_shaped_anchor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_library(startprobe MODULE ${CMAKE_CURRENT_SOURCE_DIR}/start_probe_plugin.cpp)
target_link_libraries(startprobe PRIVATE Qt6::Widgets)
set_target_properties(startprobe PROPERTIES AUTOMOC ON UNITY_BUILD OFF
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/plugins/generic)
add_dependencies(app_start_bench start_anchor start_shaped_anchor startprobe quelmark)
target_compile_definitions(app_start_bench PRIVATE
  QUELMARK_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
  START_ANCHOR="${CMAKE_BINARY_DIR}/bench/start_anchor"
  START_SHAPED_ANCHOR="${CMAKE_BINARY_DIR}/bench/start_shaped_anchor"
  STARTPROBE_PLUGIN_DIR="${CMAKE_BINARY_DIR}/bench/plugins")
