// The two ways busyday runs the game: in a desktop window, or headless on a
// virtual clock (scripts, traces, screenshots, the robot player, the monkey).
#pragma once

#include "options.h"

// Both return the process exit code.
int runHeadless(const Options& options);
int runDesktop(const Options& options);

// The folder of the generated assets (the build's, or --assets).
std::string assetsFolder(const Options& options);
