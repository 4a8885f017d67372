# busyday in a web page (preset "web"): build-web/page/ holds index.html,
# index.js, index.wasm and index.data (the assets, preloaded under /assets),
# and hd.js with hd.data, the sharper pictures of hd/, which the page loads
# only where the game draws them (a canvas over one and a half times the
# design size). Each file also comes gzip-compressed (NAME.gz) for servers
# that send it so.
if(NOT EXISTS ${BUSYDAY_ASSET_DIR})
  message(FATAL_ERROR "No assets in ${BUSYDAY_ASSET_DIR}: build the native preset first (./dev web does)")
endif()
set(web_platform ${CMAKE_SOURCE_DIR}/engine/src/platform/web)
set(web_page ${CMAKE_BINARY_DIR}/page)
# The asset folder is also the generator's build folder: its CMake files are no asset.
set(web_not_assets "*/CMakeFiles" "*.cmake")

add_executable(busyday_web web/web_main.cpp web/web_probe.cpp web/web_robot.cpp)
target_include_directories(busyday_web PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/web)
target_link_libraries(busyday_web PRIVATE busyday_autoplay busyday_levels busyday_common busyday_app busyday_host stage)
set_target_properties(busyday_web PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${web_page})
set(web_exclude)
foreach(pattern ${BUSYDAY_ASSET_DIR}/hd ${web_not_assets})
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
add_custom_command(TARGET busyday_web POST_BUILD
  COMMAND gzip -9 -n -k -f index.html index.js index.wasm index.data
  WORKING_DIRECTORY ${web_page} VERBATIM)

# The hd/ pictures as a package of their own.
file(GLOB_RECURSE web_hd_files CONFIGURE_DEPENDS ${BUSYDAY_ASSET_DIR}/hd/*)
add_custom_command(OUTPUT ${web_page}/hd.data ${web_page}/hd.js
  COMMAND ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager ${web_page}/hd.data
          --preload ${BUSYDAY_ASSET_DIR}/hd@/assets/hd --exclude ${web_not_assets} --js-output=${web_page}/hd.js
  COMMAND gzip -9 -n -k -f hd.data hd.js
  WORKING_DIRECTORY ${web_page}
  DEPENDS ${web_hd_files} VERBATIM)
add_custom_target(busyday_web_hd ALL DEPENDS ${web_page}/hd.data ${web_page}/hd.js)
