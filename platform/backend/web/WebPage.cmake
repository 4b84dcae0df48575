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
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency)

# The page's files, and the DejaVu faces the window draws its texts with.
set(web_fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
              /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
file(GLOB web_page_files CONFIGURE_DEPENDS ${web_page_source}/*)
list(FILTER web_page_files EXCLUDE REGEX "service-worker\\.js\\.in$")
add_custom_command(TARGET bloblands POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_page_files} ${web_fonts} ${web_site}
  COMMAND ${CMAKE_COMMAND} -DSITE=${web_site}
          -DTEMPLATE=${web_page_source}/service-worker.js.in
          -P ${CMAKE_SOURCE_DIR}/platform/backend/web/ServiceWorker.cmake
  VERBATIM)
