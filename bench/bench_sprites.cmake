# The comparison with SDL's own 2D renderer calls SDL itself.
target_link_libraries(bench_sprites PRIVATE PkgConfig::SDL2)
