// Autoplay: the robot plays the game from launch through the listed levels, the
// way a child would: loading screen, main menu, level grid, then each level to
// its completion, moving on with next or leaving through the menu and the
// quit popup.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Robot.h"

// Plays one level from its first scene to its completion (for most levels: the
// panel's next button is shown). Returns false when it got stuck (robot.fail says why).
using LevelRoutine = bool (*)(Robot& robot);

void registerLevelRoutine(int level, LevelRoutine routine);
LevelRoutine levelRoutine(int level);
// Registers the routines of every level that has one.
void registerAutoplayRoutines();

// "all" or a comma-separated list of numbers 1..10; false for anything else.
bool parseLevelList(const std::string& text, std::vector<int>& levels);

struct AutoplayResult {
  bool ok = true;
  std::string stuck;  // "level N stuck in SCENE at T s: WHY"
};

struct AutoplayOptions {
  // Screenshots at each completion when set.
  std::string shotsDir;
  // After the last level: leave it for the level grid (true), or stay where
  // it was completed (the panel's next button showing).
  bool leaveLastLevel = true;
  // Called as each level is complete, before the robot moves on.
  std::function<void(int level)> levelComplete;
};

// Plays from launch (the runner has launched the game). Writes one progress
// line a level to `progress`.
AutoplayResult runAutoplay(stage::HeadlessRunner& runner, const std::vector<int>& levels,
                           const AutoplayOptions& options, std::ostream& progress);
// The same with the default options and screenshots at each completion when shotsDir is set.
AutoplayResult runAutoplay(stage::HeadlessRunner& runner, const std::vector<int>& levels,
                           const std::string& shotsDir, std::ostream& progress);
