# The browser host: the same host sources as the desktop, with the browser's
# start and frame loop (web/host) instead of main() and the blocking loops.
# The output is coralnest.js, coralnest.wasm and coralnest.data (the assets both art sets share);
# tools/build-web.sh puts them into the site beside web/page.
list(FILTER host_srcs EXCLUDE REGEX "/hosts/main\\.cpp$")
file(GLOB web_host_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/host/*.cpp)
# The benchmark build (tools/build-web.sh --bench) adds the crowded sea of
# ?bench=crowded-sea; the shipped game has no benchmark code.
option(CORALNEST_WEB_BENCH "Build the browser game with its benchmarks (?bench=crowded-sea)" OFF)
set(web_bench_srcs)
if(CORALNEST_WEB_BENCH)
  set(web_bench_srcs ${CMAKE_SOURCE_DIR}/bench/Crowd.cpp ${CMAKE_SOURCE_DIR}/bench/web/CrowdedSea.cpp)
endif()
add_executable(coralnest ${host_srcs} ${web_host_srcs} ${web_bench_srcs})
target_link_libraries(coralnest PRIVATE coralnest_app coralnest_diagnostics coralnest_platform coralnest_warnings)
target_compile_definitions(coralnest PRIVATE CORALNEST_INSTALL_ASSETS="/assets")
set_target_properties(coralnest PROPERTIES SUFFIX ".js")
# What every screen needs (sounds, texts and the pictures kept at 1x) is preloaded into /assets
# of the in-memory file system. The art that comes in two sets (every name the 2x set holds) is
# left out: tools/web/pack-art.py packs each set on its own and the page fetches the one the
# screen asks for.
file(GLOB web_scaled_art RELATIVE ${CMAKE_SOURCE_DIR}/assets-2x CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets-2x/*)
set(web_art_excludes)
foreach(name IN LISTS web_scaled_art)
  list(APPEND web_art_excludes "SHELL:--exclude-file */${name}")
endforeach()
set(web_link_options
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file *.py"
  ${web_art_excludes}
  -lidbfs.js
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=1
  # The renderer uses no WebGL extension beyond the ones emscripten always turns on (vertex array
  # objects among them); asking for all the others took 30 ms after the context was made.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # The page loads the wasm and the assets itself (with a progress bar) and calls main.
  -sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','UTF8ToString','HEAPU8','ccall']
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/host/library.js")
target_link_options(coralnest PRIVATE ${web_link_options})
set_property(TARGET coralnest APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/host/library.js)
# The link packs the assets into coralnest.data: a changed asset must relink.
file(GLOB web_asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
list(FILTER web_asset_files EXCLUDE REGEX "\\.py$")
set_property(TARGET coralnest APPEND PROPERTY LINK_DEPENDS ${web_asset_files})
