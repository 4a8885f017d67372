# Runs the game program and a minimal GL program of its own.
add_executable(startup_minimal_first_frame ${CMAKE_CURRENT_SOURCE_DIR}/startup/minimal_first_frame.cpp)
target_link_libraries(startup_minimal_first_frame PRIVATE EGL GLESv2)
target_include_directories(startup_minimal_first_frame SYSTEM PRIVATE /usr/include/stb)
add_dependencies(${name} busyday startup_minimal_first_frame)
target_compile_definitions(${name} PRIVATE BUSYDAY_EXE="$<TARGET_FILE:busyday>"
                                           MINIMAL_EXE="$<TARGET_FILE:startup_minimal_first_frame>"
                                           LOADING_PICTURE="${BUSYDAY_ASSET_DIR}/CG_MS_BG.png")
