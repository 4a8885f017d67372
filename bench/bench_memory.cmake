# Runs the game program itself, so it must be built first.
add_dependencies(${name} busyday)
target_compile_definitions(${name} PRIVATE BUSYDAY_EXE="$<TARGET_FILE:busyday>")
