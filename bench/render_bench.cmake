# Cairo's image surface drawing the same polylines is the reference beside the
# paint; without cairo (libcairo2-dev) the benchmark runs without it.
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(RENDER_BENCH_CAIRO IMPORTED_TARGET cairo)
endif()
if(RENDER_BENCH_CAIRO_FOUND)
  target_link_libraries(render_bench PRIVATE PkgConfig::RENDER_BENCH_CAIRO)
  target_compile_definitions(render_bench PRIVATE RENDER_BENCH_CAIRO)
else()
  message(STATUS "render_bench: cairo not found, the paint is measured without its reference")
endif()
