# busyday in a web page (preset "web"). Emscripten builds into build-web/out/:
# index.html, index.js, index.wasm and index.data (the assets, preloaded under
# /assets), and hd.js with hd.data, the sharper pictures of hd/, which the page
# loads only where the game draws them (a canvas over one and a half times the
# design size). web/publish.mjs then writes build-web/page/, the folder a
# server sends: the page, every file under a content-hashed name with a gzip
# copy, the app manifest and the service worker for offline play.
if(NOT EXISTS ${BUSYDAY_ASSET_DIR})
  message(FATAL_ERROR "No assets in ${BUSYDAY_ASSET_DIR}: build the native preset first (./dev web does)")
endif()
set(web_platform ${CMAKE_SOURCE_DIR}/engine/src/platform/web)
set(web_built ${CMAKE_BINARY_DIR}/out)
set(web_page ${CMAKE_BINARY_DIR}/page)
# The asset folder is also the generator's build folder: its CMake files are no asset.
set(web_not_assets "*/CMakeFiles" "*.cmake")

add_executable(busyday_web web/web_main.cpp web/web_probe.cpp web/web_robot.cpp)
target_include_directories(busyday_web PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/web)
target_link_libraries(busyday_web PRIVATE busyday_autoplay busyday_levels busyday_common busyday_app busyday_host stage)
set_target_properties(busyday_web PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${web_built})
set(web_exclude)
# The page's own pictures (web/) are files of the page, not of the game.
foreach(pattern ${BUSYDAY_ASSET_DIR}/hd ${BUSYDAY_ASSET_DIR}/web ${web_not_assets})
  list(APPEND web_exclude "SHELL:--exclude-file ${pattern}")
endforeach()
target_link_options(busyday_web PRIVATE
  -sMAX_WEBGL_VERSION=1 -sMIN_WEBGL_VERSION=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXPORTED_RUNTIME_METHODS=ccall -sMINIFY_HTML=0 -lEGL -lGL
  --js-library ${web_platform}/stage_web.js
  --shell-file ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html
  --preload-file ${BUSYDAY_ASSET_DIR}@/assets ${web_exclude})
set_property(TARGET busyday_web APPEND PROPERTY LINK_DEPENDS ${web_platform}/stage_web.js
  ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html)

# The hd/ pictures as a package of their own.
file(GLOB_RECURSE web_hd_files CONFIGURE_DEPENDS ${BUSYDAY_ASSET_DIR}/hd/*)
list(FILTER web_hd_files EXCLUDE REGEX "/hd/web/")
add_custom_command(OUTPUT ${web_built}/hd.data ${web_built}/hd.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_built}
  COMMAND ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager ${web_built}/hd.data
          --preload ${BUSYDAY_ASSET_DIR}/hd@/assets/hd --exclude ${BUSYDAY_ASSET_DIR}/hd/web ${web_not_assets}
          --js-output=${web_built}/hd.js
  WORKING_DIRECTORY ${web_built}
  DEPENDS ${web_hd_files} VERBATIM)
add_custom_target(busyday_web_hd ALL DEPENDS ${web_built}/hd.data ${web_built}/hd.js)

# The published page, whenever a part of it changes.
find_program(BUSYDAY_NODE NAMES node nodejs REQUIRED)
file(GLOB web_pictures CONFIGURE_DEPENDS ${BUSYDAY_ASSET_DIR}/web/*.png)
add_custom_command(OUTPUT ${web_page}/index.html
  COMMAND ${BUSYDAY_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/publish.mjs ${web_built} ${BUSYDAY_ASSET_DIR} ${web_page}
  DEPENDS busyday_web ${web_built}/hd.data ${web_built}/hd.js ${web_pictures}
          ${CMAKE_CURRENT_SOURCE_DIR}/web/publish.mjs ${CMAKE_CURRENT_SOURCE_DIR}/web/sw.js
  VERBATIM)
add_custom_target(busyday_web_page ALL DEPENDS ${web_page}/index.html)
