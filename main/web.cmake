# busyday in a web page (preset "web"): build-web/page/ holds index.html,
# index.js, index.wasm and index.data (the assets, preloaded under /assets).
if(NOT EXISTS ${BUSYDAY_ASSET_DIR})
  message(FATAL_ERROR "No assets in ${BUSYDAY_ASSET_DIR}: build the native preset first (./dev web does)")
endif()
set(web_platform ${CMAKE_SOURCE_DIR}/engine/src/platform/web)
add_executable(busyday_web web/web_main.cpp web/web_probe.cpp web/web_robot.cpp)
target_include_directories(busyday_web PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/web)
target_link_libraries(busyday_web PRIVATE busyday_autoplay busyday_levels busyday_common busyday_app busyday_host stage)
set_target_properties(busyday_web PROPERTIES OUTPUT_NAME index SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
target_link_options(busyday_web PRIVATE
  -sMAX_WEBGL_VERSION=1 -sMIN_WEBGL_VERSION=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXPORTED_RUNTIME_METHODS=ccall -sMINIFY_HTML=0 -lEGL -lGL
  --js-library ${web_platform}/stage_web.js
  --shell-file ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html
  --preload-file ${BUSYDAY_ASSET_DIR}@/assets)
set_property(TARGET busyday_web APPEND PROPERTY LINK_DEPENDS ${web_platform}/stage_web.js
  ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html)
