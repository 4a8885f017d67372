// What the programs and the tests set up before the game launches: where the
// assets and settings are, the random seed, which host the game talks to, and
// where traces of host calls go. Every program (desktop, headless, tests) uses
// this one path, so they all start the game the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "simulated_host.h"

struct GameSetup {
  std::string assetsDir;                 // the folder of the generated assets
  std::string dataDir;                   // settings folder; empty: the user's data folder
  uint32_t seed = 0;
  host::SimulatedHostSettings host = host::SimulatedHostSettings::headlessDefaults();
  std::function<double()> clock;         // seconds since launch, for the simulated host
  std::function<void(std::string_view kind, std::string_view text)> trace;  // "host" lines
};

// Points the engine at the assets and settings, seeds the random source and
// installs the simulated host. Returns false (with a one-line reason) when the
// assets folder does not exist.
bool installGame(const GameSetup& setup, std::string* error);

// Puts the process back to its state before launch: globals, settings store,
// host and director (tests run many launches in one process).
void resetGame();
