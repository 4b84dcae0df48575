# What the browser build links instead of the machine's libraries: emscripten reaches none of
# them, so Box2D is compiled from its source (Debian's source package, unpacked by scripts/web
# into BLOBLANDS_BOX2D_SOURCE) and the header-only libraries are seen through a folder of links
# to their Debian headers (the whole of /usr/include would hide emscripten's own C library).

set(BLOBLANDS_BOX2D_SOURCE "${CMAKE_BINARY_DIR}/_deps/box2d-2.4.1" CACHE PATH
    "Box2D 2.4.1's source tree (apt-get source box2d)")
if(NOT EXISTS "${BLOBLANDS_BOX2D_SOURCE}/src/dynamics/b2_world.cpp")
  message(FATAL_ERROR "Box2D's source is not in ${BLOBLANDS_BOX2D_SOURCE}; scripts/web unpacks it "
                      "there with apt-get source box2d")
endif()
file(GLOB_RECURSE box2d_sources ${BLOBLANDS_BOX2D_SOURCE}/src/*.cpp)
list(FILTER box2d_sources EXCLUDE REGEX "/rope/")
add_library(box2d STATIC ${box2d_sources})
target_include_directories(box2d SYSTEM PUBLIC ${BLOBLANDS_BOX2D_SOURCE}/include
                           PRIVATE ${BLOBLANDS_BOX2D_SOURCE}/src)
# Third-party code: its own warnings are not ours to fix.
target_compile_options(box2d PRIVATE -w)
add_library(box2d::box2d ALIAS box2d)

set(web_headers ${CMAKE_BINARY_DIR}/system-headers)
foreach(dir nlohmann valijson CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/setup installs its package)")
  endif()
  file(MAKE_DIRECTORY ${web_headers})
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()
foreach(target nlohmann_json valijson CLI11)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${web_headers})
endforeach()
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
add_library(CLI11::CLI11 ALIAS CLI11)

# Emscripten 3.1.6's libc++ has coroutines only under std::experimental, and no range
# algorithms nor floating-point from_chars: the compat folder gives them under the standard's
# names. Its clang warns of the experimental coroutine names that the library still uses.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/platform/backend/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/platform/backend/web/compat/ranges_algorithms.h")

# One optimisation level for everything, wasm exceptions (the game throws and catches: bad
# scenario lines, bad content), no threads.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
