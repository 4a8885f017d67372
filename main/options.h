// The command line of busyday.
//
//   busyday [--headless] [--size WxH] [--assets DIR] [--data DIR] [--seed N]
//           [--host SETTINGS] [--script FILE] [--trace] [--shots DIR]
//           [--autoplay [LEVELS]] [--monkey EVENTS [--memory-every EVENTS]] [--frame-stats FILE]
//           [--level-frames FILE] [--draw on-demand|every-frame] [--redraw damage|whole] [--draw-check]
//
// Parsing never exits or throws: a bad option gives an error text, and the
// program prints it and exits with code 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Options {
  bool headless = false;
  int width = 1024, height = 768;   // window or frame size in pixels
  std::string assets;               // empty: the generated assets of the build
  std::string data;                 // settings folder; empty: the user's data folder
  std::optional<uint32_t> seed;
  std::optional<std::string> host;  // simulated host settings; empty: the mode's default
  std::string script;
  bool trace = false;
  std::string shots;
  bool autoplay = false;
  std::string autoplayLevels = "all";
  std::optional<uint64_t> monkeyEvents;
  uint64_t memoryEvery = 0;         // with --monkey: a memory line every this many events (0: none)
  bool drawEveryFrame = true;       // headless: false draws only for screenshots (--draw on-demand)
  bool damageRedraw = true;         // false draws every frame whole (--redraw whole)
  bool drawCheck = false;           // headless: compare every frame with a whole redraw (--draw-check)
  std::string frameStats;           // headless: write each scene's frame costs to this file
  bool paced = false;               // headless: frames no faster than 60 a second while pictures decode (--pace)
  std::string levelFrames;          // headless: write each level's drawn-frame costs (LevelFrames.h) to this file
  bool help = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
const char* usageText();
