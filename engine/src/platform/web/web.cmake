# The browser build's libraries. Emscripten's ports would be downloaded, so the
# libraries the engine needs are compiled here from the Debian source packages
# that `./dev web` unpacks into BUSYDAY_WEB_SOURCES (zlib, FreeType, pugixml);
# nlohmann-json and stb are header-only and come from the system's includes.
set(BUSYDAY_WEB_SOURCES "${CMAKE_BINARY_DIR}/third_party" CACHE PATH
  "Folder with the unpacked zlib-*, freetype-* and pugixml-* source trees")

function(busyday_web_source_dir out prefix)
  file(GLOB found LIST_DIRECTORIES true "${BUSYDAY_WEB_SOURCES}/${prefix}-*")
  list(FILTER found EXCLUDE REGEX "\\.(tar|dsc|xz|gz|bz2|asc)")
  if(NOT found)
    message(FATAL_ERROR "No ${prefix} sources under ${BUSYDAY_WEB_SOURCES}: run `./dev web`, which unpacks them there")
  endif()
  list(GET found 0 dir)
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

busyday_web_source_dir(ZLIB_DIR zlib)
busyday_web_source_dir(FREETYPE_DIR freetype)
busyday_web_source_dir(PUGIXML_DIR pugixml)

# Third-party code keeps its own warnings.
add_library(web_zlib STATIC
  ${ZLIB_DIR}/adler32.c ${ZLIB_DIR}/crc32.c ${ZLIB_DIR}/inffast.c ${ZLIB_DIR}/inflate.c
  ${ZLIB_DIR}/inftrees.c ${ZLIB_DIR}/zutil.c)
target_include_directories(web_zlib SYSTEM PUBLIC ${ZLIB_DIR})
target_compile_options(web_zlib PRIVATE -w)
add_library(PkgConfig::ZLIB ALIAS web_zlib)

add_library(web_pugixml STATIC ${PUGIXML_DIR}/src/pugixml.cpp)
target_include_directories(web_pugixml SYSTEM PUBLIC ${PUGIXML_DIR}/src)
target_compile_options(web_pugixml PRIVATE -w)
add_library(PkgConfig::PUGIXML ALIAS web_pugixml)

# FreeType's own build, with only what reads TrueType and OpenType outlines.
set(FT_DISABLE_ZLIB ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BZIP2 ON CACHE BOOL "" FORCE)
set(FT_DISABLE_PNG ON CACHE BOOL "" FORCE)
set(FT_DISABLE_HARFBUZZ ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BROTLI ON CACHE BOOL "" FORCE)
set(SKIP_INSTALL_ALL ON CACHE BOOL "" FORCE)
add_subdirectory(${FREETYPE_DIR} ${CMAKE_BINARY_DIR}/freetype EXCLUDE_FROM_ALL)
target_compile_options(freetype PRIVATE -w)
# Its gzip support reads through our zlib rather than a copy of its own.
target_compile_definitions(freetype PRIVATE FT_CONFIG_OPTION_SYSTEM_ZLIB)
target_link_libraries(freetype PRIVATE web_zlib)
add_library(PkgConfig::FREETYPE ALIAS freetype)

add_library(web_nlohmann_json INTERFACE)
add_library(nlohmann_json::nlohmann_json ALIAS web_nlohmann_json)
# nlohmann-json from the system, without the rest of the system's headers.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web_include)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/web_include/nlohmann SYMBOLIC)
target_include_directories(web_nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/web_include)

# The assets are the native build's (the generator is a native program): build it first.
set(BUSYDAY_ASSET_DIR "${CMAKE_SOURCE_DIR}/build/assets" CACHE PATH "Folder of the generated game assets")

# Floating-point <charconv>, which this toolchain's libc++ lacks (compat/charconv_float.h).
add_library(web_charconv STATIC ${CMAKE_CURRENT_LIST_DIR}/compat/charconv_float.cpp)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/compat/charconv_float.h>")
link_libraries(web_charconv)
