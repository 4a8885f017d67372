// Tells the shell's routing switch which scene opens each level.
#pragma once

// Registers the first scene of every level that is built (and the colouring
// level's picture choice). Call once before launch.
void registerLevels();
