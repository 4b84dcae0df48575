# The page: bloblands.js, .wasm and .data (the content, packed) beside the page's own files in
# build/web/site, which any static web server can serve as it is.

set(web_site ${CMAKE_BINARY_DIR}/site)
set(web_page_source ${CMAKE_SOURCE_DIR}/platform/backend/web/page)
target_compile_definitions(bl_app PRIVATE BLOBLANDS_SOURCE_DATA="/content")
set_target_properties(bloblands PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_site} SUFFIX ".js")
# The content is packed as the game reads it from data/; its schemas are built into the program.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET bloblands APPEND PROPERTY LINK_DEPENDS ${web_content})
target_link_options(bloblands PRIVATE
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/content"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/data/schemas"
  -lidbfs.js
  -sFORCE_FILESYSTEM=1
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=8388608
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,stringToUTF8,lengthBytesUTF8)

# The page's files, and the DejaVu faces the window draws its texts with, copied when they
# change; the service worker's list and version are made again after any of them or the game.
set(web_fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
              /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
file(GLOB web_page_files CONFIGURE_DEPENDS ${web_page_source}/*)
list(FILTER web_page_files EXCLUDE REGEX "service-worker\\.js\\.in$")
set(web_copies)
foreach(source ${web_page_files} ${web_fonts})
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${web_site}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${web_site}/${name}
    DEPENDS ${source} VERBATIM)
  list(APPEND web_copies ${web_site}/${name})
endforeach()
add_custom_command(OUTPUT ${web_site}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${web_site} -DTEMPLATE=${web_page_source}/service-worker.js.in
          -P ${CMAKE_SOURCE_DIR}/platform/backend/web/ServiceWorker.cmake
  DEPENDS bloblands ${web_copies} ${web_page_source}/service-worker.js.in
          ${CMAKE_SOURCE_DIR}/platform/backend/web/ServiceWorker.cmake $<TARGET_FILE:bloblands>
  VERBATIM)
add_custom_target(web_site ALL DEPENDS ${web_copies} ${web_site}/service-worker.js)

# The fight benchmark compiled to WebAssembly, run by node beside the native one (not built by
# default: `cmake --build --preset web --target bench_fight_wasm`, then
# `node --no-experimental-fetch build/web/bench/bench_fight_wasm.js N ...`).
add_executable(bench_fight_wasm EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/fight.cpp)
target_link_libraries(bench_fight_wasm PRIVATE bl_app bl_fight_scenes box2d::box2d)
target_compile_definitions(bench_fight_wasm PRIVATE BLOBLANDS_BENCH_DATA="/content")
set_target_properties(bench_fight_wasm PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
                                                  SUFFIX ".js")
target_link_options(bench_fight_wasm PRIVATE
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/content"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/data/schemas"
  -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=8388608
  -sEXIT_RUNTIME=1)
