# The colouring canvas on the whole game, headless, with the generated assets.
target_link_libraries(${name} PRIVATE busyday_autoplay busyday_levels busyday_common busyday_app busyday_host)
target_compile_definitions(${name} PRIVATE BUSYDAY_ASSET_DIR="${BUSYDAY_ASSET_DIR}")
if(TARGET busyday_assets_generated AND NOT BUSYDAY_NO_ASSET_DEPENDENCY)
  add_dependencies(${name} busyday_assets_generated)
endif()
