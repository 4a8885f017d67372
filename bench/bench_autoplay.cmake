# Runs the game program itself, so it must be built first.
add_dependencies(${name} busyday)
target_compile_definitions(${name} PRIVATE BUSYDAY_EXE="$<TARGET_FILE:busyday>")
# The minimal GL program of bench_startup is the memory baseline.
add_dependencies(${name} startup_minimal_first_frame)
target_compile_definitions(${name} PRIVATE MINIMAL_EXE="$<TARGET_FILE:startup_minimal_first_frame>"
                                           LOADING_PICTURE="${BUSYDAY_ASSET_DIR}/CG_MS_BG.png")
