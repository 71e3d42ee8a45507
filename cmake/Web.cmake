# The browser build's packages and flags (included by the top-level CMakeLists.txt under
# EMSCRIPTEN). scripts/web builds the SDL2 stack from Debian's source packages into
# KESTRUNE_WEB_PREFIX; nothing comes from emscripten's own ports (they would be downloaded).
set(KESTRUNE_WEB_PREFIX "" CACHE PATH "Where scripts/web installed the browser SDL2 stack")
if(KESTRUNE_WEB_PREFIX)
  list(PREPEND CMAKE_PREFIX_PATH ${KESTRUNE_WEB_PREFIX})
  list(PREPEND CMAKE_FIND_ROOT_PATH ${KESTRUNE_WEB_PREFIX})
endif()
find_package(SDL2 CONFIG REQUIRED)
find_package(Freetype REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
# No libcurl in the browser: the page has no HTTP client of that kind. Layers that list it link
# nothing for it here; code that would call it is not part of the browser build.
add_library(kestrune_no_curl INTERFACE)
add_library(CURL::libcurl ALIAS kestrune_no_curl)
set(KESTRUNE_SDL_TARGETS SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static)
# The SDL2 targets are only known as their static names.
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()

# Optimised for size: 10 % less to download than -O3 (1.14 against 1.27 MB gzipped when it was
# measured), for frames that take about as long (bench/README.md).
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")

# The game throws and catches (loaders, the frame loop's guards): exceptions on for every
# object and the link.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Single-threaded: the page then needs no cross-origin isolation (any static host serves it, in
# an iframe too), starts no workers and fetches the program once. The services' threads fall
# back to the main thread where none can be made (bench/README.md has the threaded build's
# figures beside these).
# libc++ 13 has only the experimental coroutine traits (engine/core/Compat.h); clang 14 warns.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# EM_ASM blocks name their arguments $0, $1, ...
add_compile_options(-Wno-dollar-in-identifier-extension)

# Writes a generated file only when its text changed, so a new configure does not relink.
function(kestrune_write_if_changed file)
  string(CONCAT text ${ARGN})
  file(WRITE ${file}.new "${text}")
  file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.new)
endfunction()

# kestrune_web_link(TARGET): the program for the page. emcc writes it to program/ (the .js and
# the .wasm); web/pack.js then makes the shipped folder web/ from it and Assets/: the page with
# its loader inline, the program and the art in packages under content-hashed names.
set(KESTRUNE_WEB_ASSET_CACHE "${CMAKE_BINARY_DIR}/asset-cache" CACHE PATH
  "Where web/pack.js keeps the art it compressed for the web (scripts/web: in its cache)")
function(kestrune_web_link target)
  set(web ${CMAKE_SOURCE_DIR}/web)
  set(program ${CMAKE_BINARY_DIR}/program)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${program} SUFFIX ".js")
  # SDL2's audio asks for two library functions that emscripten's own SDL port would add; the
  # "$" names go through a file (Ninja would mangle them on the command line).
  kestrune_write_if_changed(${CMAKE_BINARY_DIR}/web-library-funcs.json "[\"$autoResumeAudioContext\",\"$dynCall\"]")
  target_link_options(${target} PRIVATE
    "SHELL:--pre-js ${web}/pre.js"
    -lidbfs.js
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sMIN_WEBGL_VERSION=1
    -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=ccall,FS
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/pre.js)

  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Assets/*)
  find_program(KESTRUNE_NODE NAMES node nodejs REQUIRED)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/web/index.html
    COMMAND ${KESTRUNE_NODE} ${web}/pack.js --program ${program} --assets ${CMAKE_SOURCE_DIR}/Assets
            --page ${web} --out ${CMAKE_BINARY_DIR}/web --cache ${KESTRUNE_WEB_ASSET_CACHE}
    DEPENDS ${target} ${web}/pack.js ${web}/index.html ${web}/page.js ${web}/page.css ${assets}
    COMMENT "Packing the page, the program and the art into web/"
    VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS ${CMAKE_BINARY_DIR}/web/index.html)
endfunction()

# stb: Debian's libstb carries the implementations as a native library only; the browser build
# compiles them itself from the same headers (libstb-dev), seen through a folder of their own so
# no other system header can leak in.
set(KESTRUNE_STB_INCLUDE ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${KESTRUNE_STB_INCLUDE})
file(CREATE_LINK /usr/include/stb ${KESTRUNE_STB_INCLUDE}/stb SYMBOLIC)
kestrune_write_if_changed(${CMAKE_BINARY_DIR}/stb-implementation.c
  "#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n"
  "#include <stb/stb_image.h>\n#include <stb/stb_image_write.h>\n")
add_library(kestrune_stb STATIC ${CMAKE_BINARY_DIR}/stb-implementation.c)
target_include_directories(kestrune_stb SYSTEM PUBLIC ${KESTRUNE_STB_INCLUDE})
target_compile_options(kestrune_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS kestrune_stb)

# The benchmark board for the browser (bench/BoardFrames.cpp, board.html): scripts/bench
# compares its frame time with the desktop build's. It stays out of the shipped folder.
function(kestrune_web_board)
  set(out ${CMAKE_BINARY_DIR}/bench)
  add_executable(board_frames ${CMAKE_SOURCE_DIR}/bench/BoardFrames.cpp ${CMAKE_SOURCE_DIR}/bench/UiBoard.cpp)
  target_include_directories(board_frames BEFORE PRIVATE ${KESTRUNE_POISON_DIR})
  target_link_libraries(board_frames PRIVATE engine_ui engine_backend_sdl)
  set_target_properties(board_frames PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out} SUFFIX ".js")
  target_link_options(board_frames PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=1
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json)
  add_custom_command(TARGET board_frames POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/board.html ${out}/
    VERBATIM)
endfunction()
